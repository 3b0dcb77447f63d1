/*
 * Answers what the groups above a widget add up to by walking from the object to the root at each
 * call. The three queries share that walk and differ only in what they gather and when they stop.
 */
#include "platform/ui/CanvasGroup.h"

#include <algorithm>

#include "platform/scene/GameObject.h"

namespace dirtline {

template <class F>
void CanvasGroup::forEachGoverning(const GameObject& object, F&& visit) {
    for (const Transform* t = &object.transform(); t; t = t->parent()) {
        bool stop = false;
        for (CanvasGroup* group : t->gameObject().GetComponents<CanvasGroup>()) {
            if (!group->enabled()) continue;
            if (!visit(*group)) return;
            // Acted on after the loop, so other groups on the same object still count.
            stop = stop || group->ignoreParentGroups;
        }
        if (stop) return;
    }
}

float CanvasGroup::combinedAlpha(const GameObject& object) {
    float alpha = 1.0f;
    forEachGoverning(object, [&](const CanvasGroup& g) {
        alpha *= std::clamp(g.alpha, 0.0f, 1.0f);
        return true;
    });
    return alpha;
}

bool CanvasGroup::allowsInteraction(const GameObject& object) {
    bool allowed = true;
    // The assigned value is also the result, so the first group switched off ends the walk.
    forEachGoverning(object, [&](const CanvasGroup& g) { return allowed = g.interactable; });
    return allowed;
}

bool CanvasGroup::allowsRaycasts(const GameObject& object) {
    bool allowed = true;
    forEachGoverning(object, [&](const CanvasGroup& g) { return allowed = g.blocksRaycasts; });
    return allowed;
}

}  // namespace dirtline
