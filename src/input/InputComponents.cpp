/*
 * Adds the input mapping and the touch widget types to the registry passed in, with one add call
 * per type, so a new input component needs its own line here.
 */
#include "input/InputComponents.h"

#include "input/InputManager.h"
#include "input/TouchAxis.h"
#include "input/TouchButton.h"
#include "input/TouchControls.h"
#include "input/TouchDynamicJoystick.h"
#include "input/TouchJoystick.h"
#include "input/TouchZone.h"
#include "platform/scene/ComponentRegistry.h"

namespace dirtline {

void registerInputComponents(ComponentRegistry& registry) {
    registry.add<InputManager>();
    registry.add<TouchZone>();
    registry.add<TouchControls>();
    registry.add<TouchButton>();
    registry.add<TouchAxis>();
    registry.add<TouchJoystick>();
    registry.add<TouchDynamicJoystick>();
}

}  // namespace dirtline
