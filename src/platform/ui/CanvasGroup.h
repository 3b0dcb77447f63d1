#pragma once
// Switches for a whole subtree of widgets: opacity, whether its selectables can be used and
// whether it is hit by pointers. Groups combine with the groups above them (opacities multiply,
// the switches must all be on) up to and including a group that ignores its parents. A disabled
// group has no effect.
#include "platform/scene/Component.h"

namespace dirtline {

class CanvasGroup : public Behaviour {
    DIRTLINE_COMPONENT(CanvasGroup)
public:
    float alpha = 1.0f;
    bool interactable = true;
    bool blocksRaycasts = true;
    bool ignoreParentGroups = false;

    void fields(FieldVisitor& v) override {
        v("alpha", alpha);
        v("interactable", interactable);
        v("blocksRaycasts", blocksRaycasts);
        v("ignoreParentGroups", ignoreParentGroups);
    }

    // The combined values of the groups that govern an object.
    static float combinedAlpha(const GameObject& object);
    static bool allowsInteraction(const GameObject& object);
    static bool allowsRaycasts(const GameObject& object);

private:
    // Calls visit(group) for each governing group, innermost first, until it returns false.
    template <class F>
    static void forEachGoverning(const GameObject& object, F&& visit);
};

}  // namespace dirtline
