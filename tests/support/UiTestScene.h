#pragma once
// A screen-sized canvas at scale 1 (canvas units are pixels) with an event system, and widgets
// placed by their bottom-left corner, so that a test can point at known pixels.
#include <string>

#include <gtest/gtest.h>

#include "platform/app/Engine.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiSystem.h"

namespace dirtline::test {

class UiTestScene : public ::testing::Test {
protected:
    UiTestScene()
        : ui(*engine.system<UiSystem>()),
          canvas(engine.CreateGameObject("Canvas")),
          events(*engine.CreateGameObject("EventSystem").AddComponent<EventSystem>()) {
        canvas.AddComponent<Canvas>();
        Log::clear();
    }

    // An object with a RectTransform covering [corner, corner + size] of its parent's rectangle.
    GameObject& area(const std::string& name, glm::vec2 corner, glm::vec2 size, GameObject* parent = nullptr) {
        GameObject& o = engine.CreateGameObject(name, &(parent ? *parent : canvas).transform());
        auto* rt = o.AddComponent<RectTransform>();
        rt->anchorMin = rt->anchorMax = rt->pivot = glm::vec2(0.0f);
        rt->anchoredPosition = corner;
        rt->sizeDelta = size;
        return o;
    }
    // The same with an Image, so that pointers hit it.
    GameObject& widget(const std::string& name, glm::vec2 corner, glm::vec2 size, GameObject* parent = nullptr) {
        GameObject& o = area(name, corner, size, parent);
        o.AddComponent<Image>();
        return o;
    }
    template <class W>
    W& widget(const std::string& name, glm::vec2 corner, glm::vec2 size, GameObject* parent = nullptr) {
        return *widget(name, corner, size, parent).AddComponent<W>();
    }

    // Down and up at one point, then a frame.
    void click(glm::vec2 at, int pointerId = UiSystem::mousePointerId) {
        ui.queuePointerDown(pointerId, at);
        ui.queuePointerUp(pointerId, at);
        engine.frame();
    }
    GameObject* selected() const { return events.currentSelectedGameObject(); }

    Engine engine;
    UiSystem& ui;
    GameObject& canvas;
    EventSystem& events;
};

}  // namespace dirtline::test
