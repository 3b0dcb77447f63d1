/*
 * Ties a panel's click handling to its alpha, rechecked each frame because the tabs change only
 * the alpha.
 */
#include "frontend/TabPanel.h"

#include "platform/scene/GameObject.h"
#include "platform/ui/CanvasGroup.h"

namespace dirtline {

void TabPanel::follow() {
    if (auto* group = gameObject().GetComponent<CanvasGroup>()) group->blocksRaycasts = group->alpha > 0.0f;
}

}  // namespace dirtline
