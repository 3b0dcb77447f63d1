#include "input/Vector2Event.h"

#include "input/IVector2Operations.h"
#include "platform/app/Engine.h"

namespace dirtline {

void Vector2Event::Invoke(glm::vec2 value) {
    // Copies: an action may replace the actions of this very event.
    std::vector<PersistentCall> calls = persistentCalls;
    std::vector<std::function<void(glm::vec2)>> listeners = _listeners;
    for (const PersistentCall& call : calls) {
        bool delivered = false;
        if (call.target) {
            for (const auto& c : call.target->components()) {
                auto* receiver = dynamic_cast<IVector2Operations*>(c.get());
                if (!receiver) continue;
                Component& component = *c;
                // One that throws had the operation: its error is logged and it counts as reached.
                bool ran = call.target->engine().invoke(
                    component, call.operation, [&] { delivered = receiver->callVector2(call.operation, value); });
                if (delivered || !ran) {
                    delivered = true;
                    break;
                }
            }
        }
        if (!delivered) invokePersistentCall(call);
    }
    for (const auto& listener : listeners) invokeGuarded([&] { listener(value); }, "UI listener");
}

}  // namespace dirtline
