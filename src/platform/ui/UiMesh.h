#pragma once
// The triangles of one painted UI frame, in screen pixels (origin bottom-left), before they reach
// the GPU: plain triangle lists, cut into batches wherever the sprite texture changes. A vertex
// either samples the sprite (times its colour) or takes its alpha from the font atlas, so images
// and texts in any order share one batch as long as the sprite stays the same.
#include <cstdint>
#include <vector>

#include "platform/core/Math.h"
#include "platform/ui/Image.h"
#include "platform/ui/Rect.h"

namespace dirtline {

// Texture coordinates of a rectangle; images store their rows from the top, so v grows downward.
struct UvRect {
    glm::vec2 topLeft{0.0f, 0.0f};
    glm::vec2 bottomRight{1.0f, 1.0f};
};

class UiMesh {
public:
    using Uv = UvRect;
    struct Vertex {
        glm::vec2 position;
        glm::vec2 uv;
        Color color;
        float glyph;  // 1: alpha from the font atlas; 0: colour times the sprite
    };
    struct Batch {
        std::uintptr_t texture;  // the painter's handle of the sprite texture (0: plain white)
        std::size_t first, count;
    };
    void clear();
    void setTexture(std::uintptr_t texture);

    void rect(const Rect& r, Color color, const Uv& uv = {}, float glyph = 0.0f);
    // The part of `r` that fillAmount covers, with the texture cut to match rather than squeezed.
    void filledRect(const Rect& r, Color color, const Uv& uv, Image::FillMethod method, float amount);
    // A bar of `width` from a to b (the strokes of a check mark).
    void line(glm::vec2 a, glm::vec2 b, float width, Color color);

    const std::vector<Vertex>& vertices() const { return _vertices; }
    const std::vector<Batch>& batches() const { return _batches; }

private:
    void vertex(glm::vec2 p, glm::vec2 uv, Color color, float glyph);
    void triangle(const Vertex& a, const Vertex& b, const Vertex& c);

    std::vector<Vertex> _vertices;
    std::vector<Batch> _batches;
    std::uintptr_t _texture = 0;
};

}  // namespace dirtline
