#pragma once
// The click and value-changed actions of UI widgets. Persistent calls come from scene files and
// name an object, an operation and, when the operation takes one, its argument; listeners are
// added in code. Each action runs guarded: one that throws is logged and the others still run.
#include <functional>
#include <string>
#include <vector>

#include "platform/scene/Fields.h"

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

// Calls the operation on the first component of the target that declares it.
void invokePersistentCall(const PersistentCall& call);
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
        for (const PersistentCall& call : calls) invokePersistentCall(call);
        for (const auto& listener : listeners) invokeGuarded([&] { listener(args...); }, "UI listener");
    }

private:
    std::vector<std::function<void(Args...)>> _listeners;
};

}  // namespace dirtline
