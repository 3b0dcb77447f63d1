/*
 * Compiles a vertex and a fragment shader, links them and owns the resulting program. A failure at
 * any stage deletes the GL objects made so far and throws with the driver's log. The program has a
 * single owner, and an _id of 0 means there is none.
 */
#include "platform/render/GlProgram.h"

#include <stdexcept>
#include <utility>

namespace dirtline {
namespace {

std::string header(bool gles) {
    if (!gles) return "#version 330 core\n";
    // ES fragment shaders have no default precision for float or sampler2DShadow, so sources that
    // name none would not compile without these lines.
    return "#version 300 es\nprecision highp float;\nprecision highp int;\nprecision highp sampler2D;\n"
           "precision highp sampler2DShadow;\n";
}

GLuint compile(std::string_view name, GLenum stage, std::string_view source, bool gles) {
    std::string text = header(gles) + std::string(source);
    const char* pointer = text.c_str();
    GLuint shader = glCreateShader(stage);
    glShaderSource(shader, 1, &pointer, nullptr);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok) return shader;
    char log[2048] = {};
    glGetShaderInfoLog(shader, sizeof log, nullptr, log);
    glDeleteShader(shader);
    throw std::runtime_error("shader '" + std::string(name) + "' (" +
                             (stage == GL_VERTEX_SHADER ? "vertex" : "fragment") + ") does not compile: " + log);
}

}  // namespace

GlProgram::GlProgram(std::string_view name, std::string_view vertexSource, std::string_view fragmentSource,
                     bool gles) {
    GLuint vertex = compile(name, GL_VERTEX_SHADER, vertexSource, gles);
    GLuint fragment = 0;
    try {
        fragment = compile(name, GL_FRAGMENT_SHADER, fragmentSource, gles);
    } catch (...) {
        // The destructor does not run when a constructor throws, so the vertex shader has to be
        // deleted here.
        glDeleteShader(vertex);
        throw;
    }
    _id = glCreateProgram();
    glAttachShader(_id, vertex);
    glAttachShader(_id, fragment);
    glLinkProgram(_id);
    // Attached shaders are only marked for deletion; GL frees them together with the program.
    glDeleteShader(vertex);
    glDeleteShader(fragment);
    GLint ok = GL_FALSE;
    glGetProgramiv(_id, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        glGetProgramInfoLog(_id, sizeof log, nullptr, log);
        glDeleteProgram(_id);
        _id = 0;
        throw std::runtime_error("shader '" + std::string(name) + "' does not link: " + log);
    }
}

GlProgram::~GlProgram() {
    if (_id) glDeleteProgram(_id);
}

// The source is left with 0, so its destructor deletes nothing.
GlProgram::GlProgram(GlProgram&& other) noexcept : _id(std::exchange(other._id, 0)) {}

GlProgram& GlProgram::operator=(GlProgram&& other) noexcept {
    // Without this check, moving a program onto itself would delete it and keep the dead id.
    if (this != &other) {
        if (_id) glDeleteProgram(_id);
        _id = std::exchange(other._id, 0);
    }
    return *this;
}

}  // namespace dirtline
