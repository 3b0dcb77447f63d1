#pragma once
// What the UI system tells a widget about one pointer, and the handler interfaces widgets mix in.
// Each pointer has its own PointerEventData that lives as long as the pointer does: the mouse is
// pointerId -1 and stays; a touch (0..n) begins with its first down and ends with its up. Handlers
// run on the main thread during the input phase of the frame; a handler may read and change the
// data (a down handler may clear useDragThreshold so that its drag starts at the first move).
#include <vector>

#include "platform/core/Math.h"

namespace dirtline {

class GameObject;

struct PointerEventData {
    int pointerId = -1;
    glm::vec2 position{0.0f};       // screen pixels, origin bottom-left
    glm::vec2 delta{0.0f};          // since this pointer's previous event
    glm::vec2 pressPosition{0.0f};  // where the current (or last) press began

    GameObject* pointerCurrentRaycast = nullptr;  // what the pointer is over now
    GameObject* pointerEnter = nullptr;           // what it was last reported entering
    GameObject* rawPointerPress = nullptr;        // what was hit when the press began
    GameObject* pointerPress = nullptr;           // receives the up: the down handler (or click handler) of the press
    GameObject* pointerClick = nullptr;           // the click handler of the press
    GameObject* pointerDrag = nullptr;            // the drag handler of the press
    std::vector<GameObject*> hovered;             // pointerEnter and its parents, innermost first

    bool pressed = false;           // button or finger down
    bool eligibleForClick = false;
    bool dragging = false;
    bool useDragThreshold = true;
};

class IPointerDownHandler {
public:
    virtual ~IPointerDownHandler() = default;
    virtual void OnPointerDown(PointerEventData& eventData) = 0;
};

class IPointerUpHandler {
public:
    virtual ~IPointerUpHandler() = default;
    virtual void OnPointerUp(PointerEventData& eventData) = 0;
};

class IPointerEnterHandler {
public:
    virtual ~IPointerEnterHandler() = default;
    virtual void OnPointerEnter(PointerEventData& eventData) = 0;
};

class IPointerExitHandler {
public:
    virtual ~IPointerExitHandler() = default;
    virtual void OnPointerExit(PointerEventData& eventData) = 0;
};

class IPointerClickHandler {
public:
    virtual ~IPointerClickHandler() = default;
    virtual void OnPointerClick(PointerEventData& eventData) = 0;
};

class IBeginDragHandler {
public:
    virtual ~IBeginDragHandler() = default;
    virtual void OnBeginDrag(PointerEventData& eventData) = 0;
};

class IDragHandler {
public:
    virtual ~IDragHandler() = default;
    virtual void OnDrag(PointerEventData& eventData) = 0;
};

class IEndDragHandler {
public:
    virtual ~IEndDragHandler() = default;
    virtual void OnEndDrag(PointerEventData& eventData) = 0;
};

}  // namespace dirtline
