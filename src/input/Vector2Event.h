#pragma once
// An action list carrying a 2D vector (a joystick's value). Each persistent call from the scene
// file reaches the first component of its target that offers the operation through
// IVector2Operations, with the vector; a call naming an ordinary operation runs as a UI event's
// persistent call does, with its stored argument. Listeners added in code receive the vector.
// Every action runs guarded.
#include <functional>
#include <vector>

#include "platform/ui/UiEvent.h"

namespace dirtline {

class Vector2Event {
public:
    std::vector<PersistentCall> persistentCalls;

    void AddListener(std::function<void(glm::vec2)> listener) { _listeners.push_back(std::move(listener)); }
    void RemoveAllListeners() {
        persistentCalls.clear();
        _listeners.clear();
    }
    std::size_t actionCount() const { return persistentCalls.size() + _listeners.size(); }

    void Invoke(glm::vec2 value);

private:
    std::vector<std::function<void(glm::vec2)>> _listeners;
};

}  // namespace dirtline
