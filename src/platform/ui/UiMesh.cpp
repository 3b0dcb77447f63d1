/*
 * Collects shapes as triangles in call order, which is also the order they are drawn in. Each
 * shape ends in vertex(), which extends the last batch or opens a new one when the current texture
 * differs, so setTexture has to come before the shapes that sample it.
 */
#include "platform/ui/UiMesh.h"

#include <algorithm>
#include <cmath>

namespace dirtline {
namespace {

constexpr float twoPi = 6.28318530718f;

}  // namespace

void UiMesh::clear() {
    _vertices.clear();
    _batches.clear();
    _texture = 0;
}

void UiMesh::setTexture(std::uintptr_t texture) { _texture = texture; }

void UiMesh::vertex(glm::vec2 p, glm::vec2 uv, Color color, float glyph) {
    // Setting a texture opens no batch by itself: going from 5 to 7 and back to 5 with nothing
    // added in between stays one batch.
    if (_batches.empty() || _batches.back().texture != _texture) _batches.push_back({_texture, _vertices.size(), 0});
    _vertices.push_back({p, uv, color, glyph});
    ++_batches.back().count;
}

void UiMesh::triangle(const Vertex& a, const Vertex& b, const Vertex& c) {
    for (const Vertex* v : {&a, &b, &c}) vertex(v->position, v->uv, v->color, v->glyph);
}

void UiMesh::rect(const Rect& r, Color color, const Uv& uv, float glyph) {
    if (r.width() <= 0.0f || r.height() <= 0.0f || color.a <= 0.0f) return;
    // Screen y grows upward and v downward, so the bottom corners take bottomRight.y.
    Vertex bl{r.min, {uv.topLeft.x, uv.bottomRight.y}, color, glyph};
    Vertex br{{r.max.x, r.min.y}, uv.bottomRight, color, glyph};
    Vertex tr{r.max, {uv.bottomRight.x, uv.topLeft.y}, color, glyph};
    Vertex tl{{r.min.x, r.max.y}, uv.topLeft, color, glyph};
    triangle(bl, br, tr);
    triangle(bl, tr, tl);
}

void UiMesh::filledRect(const Rect& r, Color color, const Uv& uv, Image::FillMethod method, float amount) {
    amount = std::clamp(amount, 0.0f, 1.0f);
    if (amount <= 0.0f) return;
    // A full radial fill is a plain rectangle too, which keeps the fan below for amounts under one
    // turn.
    if (method == Image::FillMethod::Horizontal || method == Image::FillMethod::Vertical || amount >= 1.0f) {
        Rect part = r;
        Uv partUv = uv;
        if (method == Image::FillMethod::Horizontal) {
            part.max.x = r.min.x + r.width() * amount;
            partUv.bottomRight.x = uv.topLeft.x + (uv.bottomRight.x - uv.topLeft.x) * amount;
        } else if (method == Image::FillMethod::Vertical) {
            part.max.y = r.min.y + r.height() * amount;
            // The fill rises from the bottom, so the top v moves: with v from 0 to 1, an amount of
            // 0.25 gives 0.75.
            partUv.topLeft.y = uv.bottomRight.y + (uv.topLeft.y - uv.bottomRight.y) * amount;
        }
        rect(part, color, partUv);
        return;
    }
    if (r.width() <= 0.0f || r.height() <= 0.0f || color.a <= 0.0f) return;

    // Radial: a fan from the centre, clockwise from twelve o'clock, along the rectangle's edge.
    glm::vec2 c = r.center(), half = r.size() * 0.5f;
    auto toUv = [&](glm::vec2 p) {
        glm::vec2 t = (p - r.min) / r.size();
        return glm::vec2(uv.topLeft.x + (uv.bottomRight.x - uv.topLeft.x) * t.x,
                         uv.bottomRight.y + (uv.topLeft.y - uv.bottomRight.y) * t.y);
    };
    // Goes from the centre to whichever edge line it meets first. A direction almost parallel to
    // an edge gets an infinite distance, so the other edge decides.
    auto onEdge = [&](float angle) {
        glm::vec2 d(std::sin(angle), std::cos(angle));
        float tx = std::abs(d.x) > 1e-6f ? half.x / std::abs(d.x) : INFINITY;
        float ty = std::abs(d.y) > 1e-6f ? half.y / std::abs(d.y) : INFINITY;
        return c + d * std::min(tx, ty);
    };
    // Sine goes with x here, so angles run clockwise from the top; a square gives an eighth of a
    // turn.
    float corner = std::atan2(half.x, half.y);  // angle of the top-right corner
    float end = amount * twoPi;
    std::vector<glm::vec2> rim{{c.x, r.max.y}};
    // Corners already passed join the rim so that the fan keeps the rectangle's outline. Half a
    // fill of a square passes the two right corners and ends at the bottom middle.
    for (float a : {corner, twoPi / 2 - corner, twoPi / 2 + corner, twoPi - corner})
        if (a < end) rim.push_back(onEdge(a));
    rim.push_back(onEdge(end));
    Vertex centre{c, toUv(c), color, 0.0f};
    for (std::size_t i = 0; i + 1 < rim.size(); ++i)
        triangle(centre, Vertex{rim[i], toUv(rim[i]), color, 0.0f}, Vertex{rim[i + 1], toUv(rim[i + 1]), color, 0.0f});
}

void UiMesh::line(glm::vec2 a, glm::vec2 b, float width, Color color) {
    glm::vec2 d = b - a;
    float length = glm::length(d);
    if (length <= 0.0f || width <= 0.0f || color.a <= 0.0f) return;
    glm::vec2 n = glm::vec2(-d.y, d.x) / length * (width * 0.5f);
    // A stroke samples the middle of the current sprite, so its plain colour needs texture 0.
    glm::vec2 uv(0.5f);
    Vertex p0{a - n, uv, color, 0.0f}, p1{b - n, uv, color, 0.0f}, p2{b + n, uv, color, 0.0f}, p3{a + n, uv, color, 0.0f};
    triangle(p0, p1, p2);
    triangle(p0, p2, p3);
}

}  // namespace dirtline
