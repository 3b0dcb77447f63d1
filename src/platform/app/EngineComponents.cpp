#include "platform/app/EngineComponents.h"

#include "platform/app/Engine.h"
#include "platform/input/Input.h"
#include "platform/input/SdlInputState.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsComponents.h"
#include "platform/render/AssetLibrary.h"
#include "platform/render/RenderComponents.h"
#if __has_include("platform/ui/UiSystem.h")
#include "platform/ui/UiComponents.h"
#include "platform/ui/UiSystem.h"
#define DIRTLINE_HAS_UI 1
#endif
#if __has_include("platform/anim/AnimatorSystem.h")
#include "platform/anim/AnimComponents.h"
#include "platform/anim/AnimatorSystem.h"
#define DIRTLINE_HAS_ANIM 1
#endif

namespace dirtline {

void installEngineParts(Engine& engine) {
    registerRenderComponents(engine.registry());
    engine.addSystem(std::make_unique<ModelLibrary>());
    engine.addSystem(std::make_unique<SpriteLibrary>());
    // First: the devices are sampled before the UI system hands out pointer events.
    engine.addSystem(std::make_unique<Input>(engine));
#ifdef DIRTLINE_HAS_UI
    registerUiComponents(engine.registry());
    engine.addSystem(std::make_unique<UiSystem>(engine));
    // After the UI system: text input follows the selection this frame's clicks made.
    engine.addSystem(std::make_unique<SdlInputState>(engine));
#endif
    registerPhysicsComponents(engine.registry());
    engine.addSystem(std::make_unique<Physics>(engine));
#ifdef DIRTLINE_HAS_ANIM
    registerAnimComponents(engine.registry());
    engine.addSystem(std::make_unique<AnimatorSystem>(engine));
#endif
}

}  // namespace dirtline
