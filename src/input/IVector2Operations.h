#pragma once
// Operations taking a 2D vector, offered by name. The engine's operation table takes no vector
// argument, so a component that wants to receive a vector event from a scene file (a joystick's
// value) offers such operations here; see Vector2Event.
#include <string_view>

#include "platform/core/Math.h"

namespace dirtline {

class IVector2Operations {
public:
    virtual ~IVector2Operations() = default;
    // Calls the operation of that name with the value; false when there is none.
    virtual bool callVector2(std::string_view operation, const glm::vec2& value) = 0;
};

}  // namespace dirtline
