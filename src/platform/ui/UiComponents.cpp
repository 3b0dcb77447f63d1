/*
 * Hands the UI component types to the registry it is given, one add call per type, and keeps no
 * state of its own.
 */
#include "platform/ui/UiComponents.h"

#include "platform/scene/ComponentRegistry.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/PortraitLayout.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/ToggleGroup.h"
#include "platform/ui/UiStatePose.h"

namespace dirtline {

void registerUiComponents(ComponentRegistry& registry) {
    registry.add<RectTransform>();
    registry.add<PortraitLayout>();
    registry.add<Canvas>();
    registry.add<CanvasGroup>();
    registry.add<Image>();
    registry.add<Text>();
    // Selectable is registered in its own right, as a widget that tracks presses and hovering
    // without acting on them; Slider and Toggle derive from it and have lines of their own.
    registry.add<Selectable>();
    registry.add<Button>();
    registry.add<Toggle>();
    registry.add<ToggleGroup>();
    registry.add<Slider>();
    registry.add<InputField>();
    registry.add<EventSystem>();
    registry.add<UiStatePose>();
}

}  // namespace dirtline
