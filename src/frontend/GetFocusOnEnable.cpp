/*
 * Selects its own object in the scene's EventSystem each time it is enabled; without an
 * EventSystem it logs a warning and leaves the selection alone.
 */
#include "frontend/GetFocusOnEnable.h"

#include "platform/app/Engine.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/UiSystem.h"

namespace dirtline {

void GetFocusOnEnable::OnEnable() {
    EventSystem* events = engine().system<UiSystem>()->eventSystem();
    if (!events) {
        Log::warning(gameObject().path() + " (GetFocusOnEnable): no EventSystem in the scene to take the focus");
        return;
    }
    events->SetSelectedGameObject(&gameObject());
}

}  // namespace dirtline
