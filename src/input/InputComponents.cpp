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
    registry.add<InputManager>(inputManagerExecutionOrder);
    registry.add<TouchZone>(touchWidgetExecutionOrder);
    registry.add<TouchControls>(touchWidgetExecutionOrder);
    registry.add<TouchButton>(touchWidgetExecutionOrder);
    registry.add<TouchAxis>(touchWidgetExecutionOrder);
    registry.add<TouchJoystick>(touchWidgetExecutionOrder);
    registry.add<TouchDynamicJoystick>(touchWidgetExecutionOrder);
}

}  // namespace dirtline
