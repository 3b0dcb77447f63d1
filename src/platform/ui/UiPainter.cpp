/*
 * Paints the UI with one vertex buffer and one shader program. Each paint has the tessellator fill
 * the mesh, which also uploads sprites through the handle callback, then drops unused sprites,
 * refreshes the font texture and draws batch by batch. GL objects are created at the first paint,
 * so that call, later ones and the destruction after them need a current GL context.
 */
#include "platform/ui/UiPainter.h"

#include <cstddef>
#include <map>
#include <string>

#include "platform/render/GlApi.h"

#include "platform/app/Engine.h"
#include "platform/core/Log.h"
#include "platform/render/GlProgram.h"
#include "platform/ui/FontAtlas.h"
#include "platform/ui/UiMesh.h"
#include "platform/ui/UiTessellator.h"

namespace dirtline {
namespace {

// One source for desktop GL 3.3 core and GL ES 3.0 (GlProgram puts the #version line in front).
const char* vertexShader = R"(
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
layout(location = 3) in float aGlyph;
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vColor;
out float vGlyph;
void main() {
    vUv = aUv;
    vColor = aColor;
    vGlyph = aGlyph;
    gl_Position = vec4(aPosition / uScreen * 2.0 - 1.0, 0.0, 1.0);
}
)";

// GL ES has no default float precision in fragment shaders, hence the precision line. Glyphs read
// only the red channel because the atlas is a GL_R8 texture.
const char* fragmentShader = R"(
precision mediump float;
in vec2 vUv;
in vec4 vColor;
in float vGlyph;
uniform sampler2D uSprite;
uniform sampler2D uFont;
out vec4 fragColor;
void main() {
    vec4 c = vColor;
    if (vGlyph > 0.5) c.a *= texture(uFont, vUv).r;
    else c *= texture(uSprite, vUv);
    fragColor = c;
}
)";

GLuint makeTexture(GLint format, int width, int height, GLenum pixelFormat, const void* pixels) {
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    // Rows are tightly packed. With GL's default alignment of 4, a one-byte-per-pixel image whose
    // width is not a multiple of 4 would be read skewed.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, format, width, height, 0, pixelFormat, GL_UNSIGNED_BYTE, pixels);
    // GL's default minifying filter expects mipmaps; without this line the texture would be
    // incomplete, as only level 0 is uploaded.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    return texture;
}

}  // namespace

struct UiPainter::Impl {
    struct SpriteTexture {
        std::shared_ptr<const Texture> image;  // kept, so the key never names a freed texture
        GLuint texture = 0;
        std::uint64_t revision = 0;
    };

    Engine& engine;
    FontAtlas font{FontAtlas::defaultRegularFile(), FontAtlas::defaultBoldFile()};
    // Takes a reference to font, so it is declared after it: members are built in order and
    // destroyed in reverse.
    UiTessellator tessellator{engine, font};
    UiMesh mesh;
    bool ready = false;
    GlProgram program;
    GLuint vao = 0, vbo = 0, white = 0, fontTexture = 0;
    GLint screenUniform = -1;
    std::uint64_t fontRevision = 0;
    std::map<const Texture*, SpriteTexture> sprites;
    int drawCalls = 0;

    explicit Impl(Engine& e) : engine(e) {}

    ~Impl() {
        // Before the first paint there is nothing to delete, and perhaps no GL context.
        if (!ready) return;
        for (auto& [key, s] : sprites) glDeleteTextures(1, &s.texture);
        glDeleteTextures(1, &white);
        glDeleteTextures(1, &fontTexture);
        glDeleteBuffers(1, &vbo);
        glDeleteVertexArrays(1, &vao);
    }

    void prepare() {
        ready = true;
        try {
            program = GlProgram("UI painter", vertexShader, fragmentShader, !glIsDesktop());
        } catch (const std::exception& e) {
            Log::error(std::string("UI painter: ") + e.what());  // nothing is painted
        }
        program.use();
        // Sampler uniforms hold texture unit numbers, not texture names. The program keeps them,
        // so setting them once is enough.
        glUniform1i(program.uniform("uSprite"), 0);
        glUniform1i(program.uniform("uFont"), 1);
        screenUniform = program.uniform("uScreen");

        glGenVertexArrays(1, &vao);
        glGenBuffers(1, &vbo);
        // The vertex array records the layout together with the buffer bound now, so paint only
        // has to bind it again. Attribute numbers 0 to 3 match the locations in the vertex shader.
        glBindVertexArray(vao);
        glBindBuffer(GL_ARRAY_BUFFER, vbo);
        auto stride = static_cast<GLsizei>(sizeof(UiMesh::Vertex));
        auto at = [](std::size_t offset) { return reinterpret_cast<const void*>(offset); };
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, at(offsetof(UiMesh::Vertex, position)));
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, at(offsetof(UiMesh::Vertex, uv)));
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, at(offsetof(UiMesh::Vertex, color)));
        glEnableVertexAttribArray(3);
        glVertexAttribPointer(3, 1, GL_FLOAT, GL_FALSE, stride, at(offsetof(UiMesh::Vertex, glyph)));

        const std::uint8_t whitePixel[4] = {255, 255, 255, 255};
        white = makeTexture(GL_RGBA8, 1, 1, GL_RGBA, whitePixel);
        fontTexture = makeTexture(GL_R8, FontAtlas::atlasSize, FontAtlas::atlasSize, GL_RED, font.pixels().data());
        fontRevision = font.revision();
    }

    // Returns the GL name for an image, uploading it at first use and again when its revision
    // changes. The second upload reuses the storage, which holds only while the image keeps its
    // size. An empty image gives 0 and is drawn with the white texture.
    std::uintptr_t spriteTexture(const std::shared_ptr<const Texture>& image) {
        if (image->width() <= 0 || image->height() <= 0) return 0;
        SpriteTexture& s = sprites[image.get()];
        if (!s.texture) {
            s.image = image;
            s.texture = makeTexture(GL_RGBA8, image->width(), image->height(), GL_RGBA, image->pixels().data());
            s.revision = image->revision();
        } else if (s.revision != image->revision()) {
            glBindTexture(GL_TEXTURE_2D, s.texture);
            glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
            glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, image->width(), image->height(), GL_RGBA, GL_UNSIGNED_BYTE,
                            image->pixels().data());
            s.revision = image->revision();
        }
        return s.texture;
    }

    void paint(glm::ivec2 drawableSize) {
        drawCalls = 0;
        if (drawableSize.x <= 0 || drawableSize.y <= 0) return;
        if (!ready) prepare();
        UiTessellator::TextureHandle handle = [this](const std::shared_ptr<const Texture>& t) { return spriteTexture(t); };
        // Comes before the uploads and drawing below: it fills the mesh, and through handle the
        // sprite cache.
        tessellator.build(mesh, handle);
        // Sprites the library let go of are held by this cache alone.
        for (auto it = sprites.begin(); it != sprites.end();) {
            if (it->second.image.use_count() > 1) {
                ++it;
                continue;
            }
            glDeleteTextures(1, &it->second.texture);
            it = sprites.erase(it);
        }
        // Leaving only after the sweep lets released sprites be freed even in a frame that paints
        // nothing.
        if (mesh.vertices().empty()) return;

        // The glyphs of this frame are all in the atlas now.
        if (font.revision() != fontRevision) {
            glBindTexture(GL_TEXTURE_2D, fontTexture);
            glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
            glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, FontAtlas::atlasSize, FontAtlas::atlasSize, GL_RED,
                            GL_UNSIGNED_BYTE, font.pixels().data());
            fontRevision = font.revision();
        }

        glViewport(0, 0, drawableSize.x, drawableSize.y);
        // The mesh relies on draw order alone, and its rectangles wind counterclockwise but its
        // radial fans clockwise, so culling would lose one of them. These states are not restored
        // afterwards.
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_CULL_FACE);
        glDisable(GL_SCISSOR_TEST);
        glEnable(GL_BLEND);
        // Alpha has its own source factor so that an opaque target stays opaque: 0.5 over 1 gives
        // 0.5 + 0.5 = 1, where GL_SRC_ALPHA would leave 0.75.
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        program.use();
        // Positions are divided by the engine's screen size, not the viewport's: with a screen 800
        // wide on a drawable 1600 wide, x = 400 still lands in the centre.
        glm::vec2 screen = engine.screenSize();
        glUniform2f(screenUniform, screen.x > 0.0f ? screen.x : static_cast<float>(drawableSize.x),
                    screen.y > 0.0f ? screen.y : static_cast<float>(drawableSize.y));
        glBindVertexArray(vao);
        glBindBuffer(GL_ARRAY_BUFFER, vbo);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.vertices().size() * sizeof(UiMesh::Vertex)),
                     mesh.vertices().data(), GL_STREAM_DRAW);
        // Bound after the uploads, since those change the texture of whichever unit is active.
        // Unit 0 stays active for the sprites in the loop.
        glActiveTexture(GL_TEXTURE1);
        glBindTexture(GL_TEXTURE_2D, fontTexture);
        glActiveTexture(GL_TEXTURE0);
        for (const UiMesh::Batch& b : mesh.batches()) {
            // White multiplies to the vertex colour unchanged, so untextured shapes need no shader
            // of their own.
            glBindTexture(GL_TEXTURE_2D, b.texture ? static_cast<GLuint>(b.texture) : white);
            glDrawArrays(GL_TRIANGLES, static_cast<GLint>(b.first), static_cast<GLsizei>(b.count));
            ++drawCalls;
        }
        glBindVertexArray(0);
    }
};

UiPainter::UiPainter(Engine& engine) : _impl(std::make_unique<Impl>(engine)) {}
// Defaulted here, where Impl is complete, because std::unique_ptr needs the full type to delete
// it.
UiPainter::~UiPainter() = default;

void UiPainter::paint(glm::ivec2 drawableSize) { _impl->paint(drawableSize); }

// The count of the latest paint, 0 if that one returned early.
int UiPainter::drawCalls() const { return _impl->drawCalls; }

}  // namespace dirtline
