#pragma once
// Paints the UI over a drawn 3D frame with OpenGL. Every active root canvas is painted, by
// sortingOrder and then creation order, each one's objects depth first (the order hit testing
// assumes), with alpha blending on and depth testing off. Images are colours or sprites from the
// SpriteLibrary (uploaded on first use and again when their revision changes), cut by their fill;
// texts come from a glyph atlas of the UI font; toggles, sliders and input fields add their check
// mark, bar and caret; selectables tint their own graphics by state. All of it goes into one
// vertex buffer drawn in as few calls as sprite changes allow.
//
// Needs a current OpenGL 3.3 core (or OpenGL ES 3.0) context for paint() and for its destruction,
// which frees its GL objects. The engine's screen size should be the drawable's size in pixels:
// layouts and pointer positions are in those pixels.
#include <memory>

#include "platform/core/Math.h"

namespace dirtline {

class Engine;

class UiPainter {
public:
    explicit UiPainter(Engine& engine);
    ~UiPainter();
    UiPainter(const UiPainter&) = delete;
    UiPainter& operator=(const UiPainter&) = delete;

    // Screen pixels (the engine's screen size) are mapped onto the whole drawable.
    void paint(glm::ivec2 drawableSize);

    // Draw calls of the last paint: a measure of batching.
    int drawCalls() const;

private:
    struct Impl;
    std::unique_ptr<Impl> _impl;
};

}  // namespace dirtline
