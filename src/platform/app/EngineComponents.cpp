#include "platform/app/EngineComponents.h"

#include "platform/app/Engine.h"
#include "platform/audio/Audio.h"
#include "platform/audio/AudioComponents.h"
#include "platform/input/Input.h"
#include "platform/input/SdlInputState.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsComponents.h"
#include "platform/render/AssetLibrary.h"
#include "platform/render/RenderComponents.h"
#include "platform/tween/TweenSystem.h"
#include "platform/render/Renderer.h"
#include "platform/app/Window.h"
#if __has_include("platform/input/SdlEvents.h")
#include "platform/input/SdlEvents.h"
#define DIRTLINE_HAS_SDL_EVENTS 1
#endif
#if __has_include("platform/ui/UiPainter.h")
#include "platform/ui/UiPainter.h"
#define DIRTLINE_HAS_UI_PAINTER 1
#endif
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
    // The window pumps the SDL events before the devices are sampled. Throws WindowError when
    // no window can be opened.
    Window* window = engine.config().headless ? nullptr : &engine.addSystem(std::make_unique<Window>(engine));
#ifdef DIRTLINE_HAS_SDL_EVENTS
    if (window) window->addEventListener([&engine](const SDL_Event& event) { deliverSdlEvent(engine, event); });
#endif
    // The devices are sampled before the UI system hands out pointer events.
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
    registerAudioComponents(engine.registry());
    engine.addSystem(std::make_unique<Audio>(engine));
    engine.addSystem(std::make_unique<TweenSystem>(engine));
    if (window) {
        Renderer& renderer = engine.addSystem(std::make_unique<Renderer>(engine, *window));
#ifdef DIRTLINE_HAS_UI_PAINTER
        auto painter = std::make_shared<UiPainter>(engine);
        renderer.addOverlay([painter](glm::ivec2 size) { painter->paint(size); });
#else
        (void)renderer;  // the UI painter's overlay goes here once it exists
#endif
    }
}

}  // namespace dirtline
