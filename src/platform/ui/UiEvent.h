#pragma once
// The click and value-changed actions of UI widgets. Persistent calls come from scene files and
// name an object, an operation and, when the operation takes one, its argument; listeners are
// added in code. Each action runs guarded: one that throws is logged and the others still run.
// An operation taking a 2D vector has no argument in the scene file: it receives the value of the
// event that calls it (a joystick's position), so only a UiEvent<glm::vec2> can call one.
#include <functional>
#include <tuple>
#include <type_traits>
#include <string>
#include <vector>

#include "platform/scene/Fields.h"
#include "platform/scene/Operations.h"

namespace dirtline {

class GameObject;

struct PersistentCall {
    GameObject* target = nullptr;
    std::string operation;
    std::string stringArgument;
    int intArgument = 0;
    float floatArgument = 0.0f;
    bool boolArgument = false;

    void fields(FieldVisitor& v) {
        v("target", target);
        v("operation", operation);
        v("string", stringArgument);
        v("int", intArgument);
        v("float", floatArgument);
        v("bool", boolArgument);
    }
};

// Calls the operation on the first component of the target that declares it. eventValue is
// what a vector operation receives.
void invokePersistentCall(const PersistentCall& call, const Argument& eventValue = {});
void invokeGuarded(const std::function<void()>& call, const char* what);

template <class... Args>
class UiEvent {
public:
    std::vector<PersistentCall> persistentCalls;

    void AddListener(std::function<void(Args...)> listener) { _listeners.push_back(std::move(listener)); }
    // Removes every action, those from the scene file included.
    void RemoveAllListeners() {
        persistentCalls.clear();
        _listeners.clear();
    }
    std::size_t actionCount() const { return persistentCalls.size() + _listeners.size(); }

    void Invoke(Args... args) {
        // Copies: an action may replace the actions of this very event.
        std::vector<PersistentCall> calls = persistentCalls;
        std::vector<std::function<void(Args...)>> listeners = _listeners;
        Argument eventValue;
        if constexpr (std::is_same_v<std::tuple<std::decay_t<Args>...>, std::tuple<glm::vec2>>) eventValue = Argument(args...);
        for (const PersistentCall& call : calls) invokePersistentCall(call, eventValue);
        for (const auto& listener : listeners) invokeGuarded([&] { listener(args...); }, "UI listener");
    }

private:
    std::vector<std::function<void(Args...)>> _listeners;
};

}  // namespace dirtline
