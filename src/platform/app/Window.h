#pragma once
// The game's window and its OpenGL context (3.3 core, or OpenGL ES 3.0 where only that exists),
// and the SDL event pump. Added as the engine's first system when not headless, so that its
// onInput drains the events before the Input system samples the devices. It keeps the window
// events for itself (quit, resize, fullscreen on F11 and Alt+Enter) and hands every event to the
// listeners, which translate keys, mouse, touches, text and gamepads for the game.
//
// Opening fails (throws WindowError) when there is no display or no GL context can be made; the
// caller decides what to do without a window.
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <SDL.h>

#include "platform/app/Engine.h"

namespace dirtline {

class WindowError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class Window : public EngineSystem {
public:
    using EventListener = std::function<void(const SDL_Event&)>;

    // The SDL window and its GL context, shared with whatever keeps GL objects (the renderer),
    // so the context outlives them whichever system the engine destroys first.
    struct Surface {
        SDL_Window* window = nullptr;
        SDL_GLContext context = nullptr;
        bool gles = false;  // an OpenGL ES context: shaders take the ES version line
        bool offscreen = false;  // SDL's offscreen driver: the window is a pbuffer nobody sees
        Surface() = default;
        Surface(const Surface&) = delete;
        Surface& operator=(const Surface&) = delete;
        ~Surface();
        glm::ivec2 drawableSize() const;
        void swap() const;
    };

    // Opens the window at the engine's screen size and makes its context current.
    explicit Window(Engine& engine);
    ~Window() override;
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    void addEventListener(EventListener listener) { _listeners.push_back(std::move(listener)); }
    void onInput() override;

    const std::shared_ptr<Surface>& surface() const { return _surface; }
    void setFullscreen(bool on);
    bool fullscreen() const { return _fullscreen; }
    // "OpenGL 4.5 (Core Profile) Mesa ..., llvmpipe (...)"
    std::string describeContext() const;

private:
    void handle(const SDL_Event& event);
    void applySwapInterval();
    void updateScreenSize();

    Engine& _engine;
    std::shared_ptr<Surface> _surface;
    bool _fullscreen = false;
    int _swapInterval = -2;  // as last asked of SDL; -2 before the first frame
    std::vector<EventListener> _listeners;
};

// Closing the last GL window makes SDL unload the GL driver, dropping its code from the process: a
// later window must load it all again, and a leak checker run at exit can no longer name what the
// driver kept, so its reports cannot be told apart from ours. Called before a GL window closes, it
// takes one more reference to every library loaded by then, keeping the driver for the process.
void keepGraphicsDriverLoaded();

}  // namespace dirtline
