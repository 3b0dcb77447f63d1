#pragma once
// A linked GLSL program. Sources are written once, for both OpenGL 3.3 core and OpenGL ES 3.0:
// they carry no #version line, and the one for the running context goes in front at load,
// with default precisions for ES.
#include <string>
#include <string_view>

#include "platform/render/GlApi.h"

namespace dirtline {

class GlProgram {
public:
    GlProgram() = default;
    // Throws std::runtime_error with the compiler's log, naming `name`.
    GlProgram(std::string_view name, std::string_view vertexSource, std::string_view fragmentSource, bool gles);
    ~GlProgram();
    GlProgram(GlProgram&& other) noexcept;
    GlProgram& operator=(GlProgram&& other) noexcept;
    GlProgram(const GlProgram&) = delete;
    GlProgram& operator=(const GlProgram&) = delete;

    GLuint id() const { return _id; }
    void use() const { glUseProgram(_id); }
    // -1 for a uniform the program does not use (GL ignores writes to -1).
    GLint uniform(const char* name) const { return glGetUniformLocation(_id, name); }

private:
    GLuint _id = 0;
};

}  // namespace dirtline
