#include "platform/app/BrowserLoop.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include <SDL.h>
#include <emscripten.h>

#include "platform/app/BrowserStorage.h"
#include "platform/app/EngineComponents.h"
#include "platform/app/Window.h"
#include "platform/core/Log.h"
#include "platform/render/Renderer.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/SceneManager.h"
#include "platform/scene/Transform.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/InputField.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace dirtline {
namespace {

// A frame longer than this (a tab in the background, a stall) counts as this long.
constexpr double longestFrame = 0.25;

EM_JS(void, announceTextInput, (int on), {
    if (Module["dirtlineTextInput"]) Module["dirtlineTextInput"](!!on);
});

void pushKey(SDL_Keycode key) {
    for (Uint32 type : {SDL_KEYDOWN, SDL_KEYUP}) {
        SDL_Event event{};
        event.type = type;
        event.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
        event.key.keysym.sym = key;
        event.key.keysym.scancode = SDL_GetScancodeFromKey(key);
        SDL_PushEvent(&event);
    }
}

// The first active object of that name, depth first from the roots in their order.
GameObject* findActive(Transform& at, const std::string& name) {
    if (!at.gameObject().activeInHierarchy()) return nullptr;
    if (at.gameObject().name() == name) return &at.gameObject();
    for (Transform* child : at.children())
        if (GameObject* found = findActive(*child, name)) return found;
    return nullptr;
}

std::string number(float value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.3f", value);
    return text;
}

}  // namespace

BrowserLoop::BrowserLoop(std::unique_ptr<Engine> engine, BrowserStorage& storage, Limits limits)
    : _engine(std::move(engine)), _storage(storage), _limits(limits) {}

void BrowserLoop::run(std::unique_ptr<Engine> engine, BrowserStorage& storage, Limits limits) {
    auto* loop = new BrowserLoop(std::move(engine), storage, limits);
    _running = loop;
    // 0 frames a second: at the browser's animation frames. Not returning keeps the caller's stack
    // as it is for as long as the page lives.
    emscripten_set_main_loop_arg(&BrowserLoop::frameCallback, loop, 0, 1);
    std::abort();  // not reached: the call above does not return
}

Engine* BrowserLoop::runningEngine() { return _running ? _running->_engine.get() : nullptr; }

void BrowserLoop::glContextRestored() {
    if (_running) _running->_rebuildDrawing = true;
}

void BrowserLoop::frameCallback(void* loop) { static_cast<BrowserLoop*>(loop)->frame(); }

void BrowserLoop::frame() {
    Engine& engine = *_engine;
    const bool limitReached =
        (_limits.frames && static_cast<long>(engine.time().frameCount) >= *_limits.frames) ||
        (_limits.seconds && engine.time().time >= *_limits.seconds - 1e-9);
    if (engine.quitRequested() || limitReached) return end();

    if (_rebuildDrawing) {
        _rebuildDrawing = false;
        if (Window* window = engine.system<Window>()) try {
                engine.replaceSystem(makeRenderer(engine, *window));
                Log::info("browser: the drawing was rebuilt in the restored GL context");
            } catch (const std::exception& e) {
                Log::error(std::string("browser: the drawing could not be rebuilt after the GL context came back: ") + e.what());
            }
    }

    const double now = emscripten_get_now();
    const double frameTime = _previous < 0.0 ? engine.time().headlessFrameTime() : (now - _previous) / 1000.0;
    _previous = now;
    engine.frame(std::clamp(frameTime, 0.0, longestFrame));
    _storage.flush();

    const bool textInput = SDL_IsTextInputActive();
    if (textInput != _textInput) {
        _textInput = textInput;
        announceTextInput(textInput ? 1 : 0);
    }
}

void BrowserLoop::end() {
    emscripten_cancel_main_loop();
    std::printf("Stopped after %llu frames (%.2f s of game time) in scene \"%s\".\n",
                static_cast<unsigned long long>(_engine->time().frameCount), _engine->time().time,
                _engine->scenes().activeSceneName().c_str());
    _engine.reset();
    _storage.flush();
    _running = nullptr;
    delete this;
    emscripten_force_exit(0);
}

}  // namespace dirtline

// The page's keyboard bridge: what the phone's keyboard typed into the page's own text box reaches
// the game as the events a desktop keyboard makes.
extern "C" {

EMSCRIPTEN_KEEPALIVE void dirtline_page_text(const char* text) {
    // SDL's text events carry up to 31 bytes; longer text goes in pieces cut between characters.
    std::size_t length = std::strlen(text);
    std::size_t at = 0;
    while (at < length) {
        std::size_t piece = std::min<std::size_t>(length - at, sizeof(SDL_TextInputEvent::text) - 1);
        while (piece > 0 && at + piece < length && (static_cast<unsigned char>(text[at + piece]) & 0xC0) == 0x80) --piece;
        if (piece == 0) break;
        SDL_Event event{};
        event.type = SDL_TEXTINPUT;
        std::memcpy(event.text.text, text + at, piece);
        SDL_PushEvent(&event);
        at += piece;
    }
}

// 8 is Backspace, 13 Enter; other codes are ignored.
EMSCRIPTEN_KEEPALIVE void dirtline_page_key(int code) {
    if (code == 8) dirtline::pushKey(SDLK_BACKSPACE);
    if (code == 13) dirtline::pushKey(SDLK_RETURN);
}

// {"scene": NAME, "found": false} or, for the first active object of that name,
// {"scene": ..., "found": true, "world": [x, y, z], "screen": [x0, y0, x1, y1], "screenSize": [w, h]}
// with the screen rectangle (pixels from the bottom left) for widgets only, "alpha" for a translucency group, and "text" for texts and text fields. Valid until the next call.
EMSCRIPTEN_KEEPALIVE const char* dirtline_page_find(const char* name) {
    static std::string answer;
    dirtline::Engine* engine = dirtline::BrowserLoop::runningEngine();
    if (!engine) return "{\"found\": false}";
    answer = "{\"scene\": \"" + engine->scenes().activeSceneName() + "\", \"found\": ";
    dirtline::GameObject* found = nullptr;
    for (dirtline::GameObject* root : engine->rootObjects())
        if ((found = dirtline::findActive(root->transform(), name))) break;
    if (!found) return (answer += "false}").c_str();
    const glm::vec3 p = found->transform().position();
    answer += "true, \"world\": [" + dirtline::number(p.x) + ", " + dirtline::number(p.y) + ", " + dirtline::number(p.z) + "]";
    if (const auto* rect = found->GetComponent<dirtline::RectTransform>()) {
        const dirtline::Rect r = rect->screenRect();
        const glm::vec2 size = engine->screenSize();
        answer += ", \"screen\": [" + dirtline::number(r.min.x) + ", " + dirtline::number(r.min.y) + ", " +
                  dirtline::number(r.max.x) + ", " + dirtline::number(r.max.y) + "], \"screenSize\": [" +
                  dirtline::number(size.x) + ", " + dirtline::number(size.y) + "]";
    }
    if (const auto* group = found->GetComponent<dirtline::CanvasGroup>())
        answer += ", \"alpha\": " + dirtline::number(group->alpha);
    const std::string* shown = nullptr;
    if (const auto* text = found->GetComponent<dirtline::Text>()) shown = &text->text;
    if (const auto* field = found->GetComponent<dirtline::InputField>()) shown = &field->text();
    if (shown) {
        answer += ", \"text\": \"";
        for (char c : *shown) {
            if (c == '"' || c == '\\') answer += '\\';
            if (static_cast<unsigned char>(c) >= 0x20) answer += c;
        }
        answer += "\"";
    }
    return (answer += "}").c_str();
}
}

// The page went out of sight (another tab, the phone's home screen): as a lost focus, so a race
// pauses and waits for the player instead of running on when the page comes back.
extern "C" EMSCRIPTEN_KEEPALIVE void dirtline_page_hidden() {
    if (dirtline::Engine* engine = dirtline::BrowserLoop::runningEngine()) engine->OnFocusLost.Invoke();
}

extern "C" EMSCRIPTEN_KEEPALIVE void dirtline_page_gl_restored() { dirtline::BrowserLoop::glContextRestored(); }
