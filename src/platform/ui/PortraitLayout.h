#pragma once
// A second placement of the RectTransform on the same object, used while the screen is taller
// than wide, so that one scene can restack its widgets for phones held upright instead of
// shrinking the landscape layout. Each value left out of the scene (NaN) is the RectTransform's
// own; anchoredPosition is usually left out on panels whose position is animated.
#include <limits>

#include "platform/scene/Component.h"

namespace dirtline {

class RectTransform;

class PortraitLayout : public Component {
    DIRTLINE_COMPONENT(PortraitLayout)
public:
    static constexpr float unset = std::numeric_limits<float>::quiet_NaN();

    glm::vec2 anchorMin{unset};
    glm::vec2 anchorMax{unset};
    glm::vec2 pivot{unset};
    glm::vec2 anchoredPosition{unset};
    glm::vec2 sizeDelta{unset};

    void fields(FieldVisitor& v) override {
        v("anchorMin", anchorMin);
        v("anchorMax", anchorMax);
        v("pivot", pivot);
        v("anchoredPosition", anchoredPosition);
        v("sizeDelta", sizeDelta);
    }

    // `value` where it is set, else `landscape`.
    static glm::vec2 pick(glm::vec2 value, glm::vec2 landscape);
};

}  // namespace dirtline
