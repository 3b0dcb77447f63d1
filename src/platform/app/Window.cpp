#include "platform/app/Window.h"

#ifndef __EMSCRIPTEN__
#include <dlfcn.h>
#include <link.h>
#endif

#include <string_view>

#include "platform/render/GlApi.h"

#include "platform/core/Log.h"

namespace dirtline {
namespace {

// Asks for a context of the given kind; null when the driver has none.
SDL_GLContext tryContext(SDL_Window* window, bool gles) {
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, gles ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, gles ? 0 : 3);
    return SDL_GL_CreateContext(window);
}

}  // namespace

void keepGraphicsDriverLoaded() {
#ifndef __EMSCRIPTEN__
    dl_iterate_phdr(
        [](dl_phdr_info* info, std::size_t, void*) {
            if (info->dlpi_name && info->dlpi_name[0]) dlopen(info->dlpi_name, RTLD_LAZY | RTLD_NOLOAD | RTLD_NODELETE);
            return 0;
        },
        nullptr);
#endif
}

Window::Surface::~Surface() {
    keepGraphicsDriverLoaded();
    if (context) SDL_GL_DeleteContext(context);
    if (window) SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

glm::ivec2 Window::Surface::drawableSize() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window, &w, &h);
    return {w, h};
}

void Window::Surface::swap() const {
    SDL_GL_SwapWindow(window);
    // Swapping a pbuffer neither shows nor finishes anything, and a software renderer may then
    // drop the frame's drawing at the next clear: finishing keeps every frame really drawn, and
    // its drawing time honest.
    if (offscreen) glFinish();
}

Window::Window(Engine& engine) : _engine(engine) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
        throw WindowError(std::string("no display could be opened (") + SDL_GetError() + ")");
    _surface = std::make_shared<Surface>();
    const char* driver = SDL_GetCurrentVideoDriver();
    _surface->offscreen = driver && std::string_view(driver) == "offscreen";
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    glm::vec2 size = engine.screenSize();
    _surface->window = SDL_CreateWindow(engine.config().title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                        static_cast<int>(size.x), static_cast<int>(size.y),
                                        SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!_surface->window) throw WindowError(std::string("the window could not be opened (") + SDL_GetError() + ")");
#ifdef __EMSCRIPTEN__
    // A browser offers WebGL 2 alone, which is OpenGL ES 3.0: asking for desktop OpenGL first
    // would fail only after SDL has set the canvas up for it.
    _surface->gles = true;
    _surface->context = tryContext(_surface->window, true);
#else
    _surface->context = tryContext(_surface->window, false);
#endif
    if (!_surface->context) {
        _surface->context = tryContext(_surface->window, true);
        _surface->gles = true;
    }
    if (!_surface->context)
        throw WindowError(std::string("no OpenGL 3.3 or OpenGL ES 3.0 context could be made (") + SDL_GetError() + ")");
    SDL_GL_MakeCurrent(_surface->window, _surface->context);
    int version = glContextVersion();
    if (version < (_surface->gles ? 30 : 33))
        throw WindowError("the OpenGL context is version " + std::to_string(version / 10) + "." +
                          std::to_string(version % 10) + ", older than the game needs");
    Log::info("window: " + describeContext());
    updateScreenSize();
    if (engine.config().fullscreen) setFullscreen(true);
}

Window::~Window() = default;

std::string Window::describeContext() const {
    auto text = [](GLenum name) {
        const auto* s = reinterpret_cast<const char*>(glGetString(name));
        return std::string(s ? s : "?");
    };
    return (_surface->gles ? "OpenGL ES " : "OpenGL ") + text(GL_VERSION) + ", " + text(GL_RENDERER);
}

void Window::updateScreenSize() {
    glm::ivec2 size = _surface->drawableSize();
    if (size.x > 0 && size.y > 0) _engine.setScreenSize(glm::vec2(size));
}

void Window::applySwapInterval() {
#ifdef __EMSCRIPTEN__
    // The browser shows a frame at each of its animation frames; a swap interval of 0 would move the
    // loop onto a timer that runs far more loops than the browser shows.
#else
    // Adaptive vsync first where it is offered; a driver without any keeps swapping freely.
    int wanted = _engine.time().vSync ? 1 : 0;
    if (wanted == _swapInterval) return;
    _swapInterval = wanted;
    if (wanted == 1 && SDL_GL_SetSwapInterval(-1) == 0) return;
    SDL_GL_SetSwapInterval(wanted);
#endif
}

void Window::setFullscreen(bool on) {
    if (SDL_SetWindowFullscreen(_surface->window, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
        Log::warning(std::string("window: fullscreen could not be switched (") + SDL_GetError() + ")");
        return;
    }
    _fullscreen = on;
    updateScreenSize();
}

void Window::onInput() {
    applySwapInterval();
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        handle(event);
        for (const EventListener& listener : _listeners) listener(event);
    }
}

void Window::handle(const SDL_Event& event) {
    switch (event.type) {
    case SDL_QUIT:
        _engine.Quit();
        break;
    case SDL_WINDOWEVENT:
        if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED || event.window.event == SDL_WINDOWEVENT_RESIZED)
            updateScreenSize();
        else if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST || event.window.event == SDL_WINDOWEVENT_MINIMIZED)
            _engine.OnFocusLost.Invoke();
        break;
    case SDL_APP_WILLENTERBACKGROUND:
        _engine.OnFocusLost.Invoke();
        break;
    case SDL_KEYDOWN: {
        if (event.key.repeat) break;
        SDL_Keycode key = event.key.keysym.sym;
        bool altEnter = (key == SDLK_RETURN || key == SDLK_KP_ENTER) && (event.key.keysym.mod & KMOD_ALT);
        if (key == SDLK_F11 || altEnter) setFullscreen(!_fullscreen);
        break;
    }
    default:
        break;
    }
}

}  // namespace dirtline
