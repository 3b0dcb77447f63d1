/*
 * Carries out the actions of a UiEvent. A persistent call is resolved by name each time it fires,
 * by asking the target's components in order for their operations; one that cannot be resolved is
 * logged and dropped.
 */
#include "platform/ui/UiEvent.h"

#include "platform/app/Engine.h"

namespace dirtline {

void invokePersistentCall(const PersistentCall& call, const Argument& eventValue) {
    if (!call.target) {
        Log::error("UI action '" + call.operation + "': its target object is missing");
        return;
    }
    for (const auto& c : call.target->components()) {
        OperationTable table;
        c->operations(table);
        const Operation* op = table.find(call.operation);
        if (!op) continue;
        Argument argument;
        // The operation's declared kind picks which stored argument is passed; the call's other
        // arguments are ignored.
        switch (op->argumentKind) {
            case 1: argument = call.stringArgument; break;
            case 2: argument = call.intArgument; break;
            case 3: argument = call.floatArgument; break;
            case 4: argument = call.boolArgument; break;
            case 5:
                if (!std::holds_alternative<glm::vec2>(eventValue)) {
                    Log::error("UI action '" + call.operation + "' on '" + call.target->path() +
                               "' takes a vector, and only a vector event (a joystick's) can give one");
                    return;
                }
                argument = eventValue;
                break;
            default: break;
        }
        Component& component = *c;
        // The lambda refers to op and argument, locals of this iteration, so it has to run before
        // invoke returns.
        call.target->engine().invoke(component, call.operation, [&] { op->call(argument); });
        return;
    }
    Log::error("UI action: object '" + call.target->path() + "' has no operation '" + call.operation + "'");
}

// The second handler catches what does not derive from std::exception, so UiEvent::Invoke still
// reaches its next listener.
void invokeGuarded(const std::function<void()>& call, const char* what) {
    try {
        call();
    } catch (const std::exception& e) {
        Log::error(std::string(what) + ": " + e.what());
    } catch (...) {
        Log::error(std::string(what) + ": unknown exception");
    }
}

}  // namespace dirtline
