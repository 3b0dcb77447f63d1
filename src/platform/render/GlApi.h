#pragma once
// OpenGL's functions and constants. A desktop loads them through libepoxy; the browser's WebGL 2 is
// OpenGL ES 3.0, whose functions the browser build links directly.
#ifdef __EMSCRIPTEN__
#include <GLES3/gl3.h>
#else
#include <epoxy/gl.h>
#endif

namespace dirtline {

// The current context's version times ten (33 for OpenGL 3.3).
inline int glContextVersion() {
#ifdef __EMSCRIPTEN__
    return 30;
#else
    return epoxy_gl_version();
#endif
}

// Desktop OpenGL rather than OpenGL ES: shaders take the matching version line.
inline bool glIsDesktop() {
#ifdef __EMSCRIPTEN__
    return false;
#else
    return epoxy_is_desktop_gl();
#endif
}

}  // namespace dirtline
