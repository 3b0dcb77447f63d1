/*
 * Brings up SDL video, window, context and render target step by step in the constructor, then
 * lets a test compare what was painted as whole numbers. A step that fails stores its message and
 * ends the set-up, so `ok()` has to be checked before painting or reading. The painting and
 * reading methods bind the framebuffer themselves, but they count on this surface's context still
 * being current, as it is after construction. The destructor releases whatever the set-up had
 * reached.
 */
#pragma once
// A hidden window with an OpenGL 3.3 core context (SDL's offscreen driver in tests) and a
// framebuffer of a chosen size to paint into and read pixels back from, origin bottom-left.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include <SDL.h>
#include "platform/render/GlApi.h"

#include "platform/app/Window.h"
#include "platform/core/Math.h"

namespace dirtline::test {

class GlSurface {
public:
    explicit GlSurface(glm::ivec2 size) : _size(size) {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            _error = std::string("no video: ") + SDL_GetError();
            return;
        }
        // Set only once the subsystem is up, because SDL counts these starts and the destructor
        // must give back exactly one that succeeded.
        _videoUp = true;
        // SDL reads these attributes when the window and context are created, so they have to be
        // set before both.
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
        _window = SDL_CreateWindow("ui test", 0, 0, size.x, size.y, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        if (!_window) {
            _error = std::string("no window: ") + SDL_GetError();
            return;
        }
        _context = SDL_GL_CreateContext(_window);
        if (!_context) {
            _error = std::string("no OpenGL 3.3 context: ") + SDL_GetError();
            return;
        }
        glGenFramebuffers(1, &_framebuffer);
        glGenRenderbuffers(1, &_color);
        glBindRenderbuffer(GL_RENDERBUFFER, _color);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, size.x, size.y);
        glBindFramebuffer(GL_FRAMEBUFFER, _framebuffer);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, _color);
        // The one failure that leaves a live context behind; `ok()` is false, yet the destructor
        // still has GL objects to delete.
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) _error = "framebuffer incomplete";
    }
    ~GlSurface() {
        keepGraphicsDriverLoaded();
        // Teardown runs in reverse order of creation: the GL names can be deleted only while their
        // context exists, the context goes before its window, and the window before the video
        // subsystem.
        if (_context) {
            glDeleteFramebuffers(1, &_framebuffer);
            glDeleteRenderbuffers(1, &_color);
            SDL_GL_DeleteContext(_context);
        }
        if (_window) SDL_DestroyWindow(_window);
        if (_videoUp) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
    // A copy would hold the same window, context and GL names, and both destructors would release
    // them.
    GlSurface(const GlSurface&) = delete;
    GlSurface& operator=(const GlSurface&) = delete;

    bool ok() const { return _error.empty(); }
    const std::string& error() const { return _error; }
    glm::ivec2 size() const { return _size; }

    // The frame beneath the UI.
    void clear(Color color) {
        glBindFramebuffer(GL_FRAMEBUFFER, _framebuffer);
        glViewport(0, 0, _size.x, _size.y);
        glClearColor(color.r, color.g, color.b, color.a);
        glClear(GL_COLOR_BUFFER_BIT);
    }
    // 0..255 per channel.
    glm::ivec4 pixel(int x, int y) const {
        std::uint8_t p[4] = {};
        glBindFramebuffer(GL_FRAMEBUFFER, _framebuffer);
        glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
        return {p[0], p[1], p[2], p[3]};
    }
    // Pixels inside [x0, x1) x [y0, y1) whose colour differs from `background` by more than a little.
    int countDifferent(int x0, int y0, int x1, int y1, glm::ivec4 background) const {
        int w = x1 - x0, h = y1 - y0;
        // An empty or inverted region counts as zero, and the negative sizes never reach the
        // allocation below.
        if (w <= 0 || h <= 0) return 0;
        std::vector<std::uint8_t> p(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4);
        glBindFramebuffer(GL_FRAMEBUFFER, _framebuffer);
        // Rows are written without padding, which is what the w * h * 4 byte buffer and the plain
        // step of 4 through it assume.
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(x0, y0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, p.data());
        int count = 0;
        for (std::size_t i = 0; i < p.size(); i += 4) {
            // Sums the red, green and blue differences and ignores alpha. Against a background of
            // (10, 10, 10), a pixel of (18, 18, 18) sums to 24 and is not counted, while (18, 18,
            // 19) sums to 25 and is.
            int d = std::abs(p[i] - background.r) + std::abs(p[i + 1] - background.g) + std::abs(p[i + 2] - background.b);
            if (d > 24) ++count;
        }
        return count;
    }

private:
    glm::ivec2 _size;
    std::string _error;
    bool _videoUp = false;
    SDL_Window* _window = nullptr;
    SDL_GLContext _context = nullptr;
    GLuint _framebuffer = 0, _color = 0;
};

}  // namespace dirtline::test
