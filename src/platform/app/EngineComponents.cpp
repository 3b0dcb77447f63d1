#include "platform/app/EngineComponents.h"

#include "platform/anim/AnimComponents.h"
#include "platform/anim/AnimatorSystem.h"
#include "platform/app/Engine.h"
#include "platform/app/Window.h"
#include "platform/audio/Audio.h"
#include "platform/audio/AudioComponents.h"
#include "platform/input/Input.h"
#include "platform/input/SdlEvents.h"
#include "platform/input/SdlInputState.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsComponents.h"
#include "platform/render/AssetLibrary.h"
#include "platform/render/RenderComponents.h"
#include "platform/render/RenderQuality.h"
#include "platform/render/Renderer.h"
#include "platform/tween/TweenSystem.h"
#include "platform/ui/UiComponents.h"
#include "platform/ui/UiPainter.h"
#include "platform/ui/UiSystem.h"

namespace dirtline {

void installEngineParts(Engine& engine) {
    registerRenderComponents(engine.registry());
    engine.addSystem(std::make_unique<ModelLibrary>());
    engine.addSystem(std::make_unique<SpriteLibrary>());
    // The window pumps the SDL events before the devices are sampled. Throws WindowError when
    // no window can be opened.
    Window* window = engine.config().headless ? nullptr : &engine.addSystem(std::make_unique<Window>(engine));
    if (window) window->addEventListener([&engine](const SDL_Event& event) { deliverSdlEvent(engine, event); });
    // The devices are sampled before the UI system hands out pointer events.
    engine.addSystem(std::make_unique<Input>(engine));
    registerUiComponents(engine.registry());
    engine.addSystem(std::make_unique<UiSystem>(engine));
    // After the UI system: text input follows the selection this frame's clicks made.
    engine.addSystem(std::make_unique<SdlInputState>(engine));
    registerPhysicsComponents(engine.registry());
    engine.addSystem(std::make_unique<Physics>(engine));
    registerAnimComponents(engine.registry());
    engine.addSystem(std::make_unique<AnimatorSystem>(engine));
    registerAudioComponents(engine.registry());
    engine.addSystem(std::make_unique<Audio>(engine));
    engine.addSystem(std::make_unique<TweenSystem>(engine));
    // Kept headless too, where the graphics setting is still chosen and stored.
    engine.addSystem(std::make_unique<RenderQuality>());
    if (window) engine.addSystem(makeRenderer(engine, *window));
}

std::unique_ptr<Renderer> makeRenderer(Engine& engine, Window& window) {
    auto renderer = std::make_unique<Renderer>(engine, window);
    auto painter = std::make_shared<UiPainter>(engine);
    renderer->addOverlay([painter](glm::ivec2 size) { painter->paint(size); });
    return renderer;
}

}  // namespace dirtline
