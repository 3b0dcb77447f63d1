#pragma once
// Places its object's rectangle by the state of the Animator on the same object: each listed
// state has an anchoredPosition, and a change of state eases the rectangle there over `duration`
// seconds (late in the frame, after the animator has stepped). This is how sliding panels move:
// the animator keeps the state, this component is what the state does on screen. At start the
// rectangle jumps to its state's place; a state not listed leaves it where it is. A pose may give
// a second place for portrait screens (where a PortraitLayout usually re-anchors the panel); when
// the screen turns, the rectangle jumps to the place of the new orientation.
#include <limits>
#include <string>
#include <vector>

#include "platform/scene/Component.h"

namespace dirtline {

class Animator;
class RectTransform;

class UiStatePose : public Behaviour {
    DIRTLINE_COMPONENT(UiStatePose)
public:
    struct Pose {
        std::string state;
        glm::vec2 anchoredPosition{0.0f};
        glm::vec2 portraitAnchoredPosition{std::numeric_limits<float>::quiet_NaN()};  // NaN: as landscape
        void fields(FieldVisitor& v) {
            v("state", state);
            v("anchoredPosition", anchoredPosition);
            v("portraitAnchoredPosition", portraitAnchoredPosition);
        }
        glm::vec2 place(bool portrait) const;
    };

    std::vector<Pose> poses;
    float duration = 0.3f;

    void fields(FieldVisitor& v) override {
        v("poses", poses);
        v("duration", duration);
    }

    void Start() override;
    void LateUpdate() override;

    // Whether the rectangle is still on its way to its state's place.
    bool moving() const { return _progress < 1.0f; }

private:
    const Pose* poseOf(const std::string& state) const;

    Animator* _animator = nullptr;
    RectTransform* _rect = nullptr;
    bool portrait() const;

    std::string _state;
    bool _portrait = false;
    glm::vec2 _from{0.0f}, _to{0.0f};
    float _progress = 1.0f;
};

}  // namespace dirtline
