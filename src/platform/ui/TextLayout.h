#pragma once
// How a Text is set in its rectangle: its size in pixels (the font size scaled with the canvas,
// then made smaller while a text that may shrink does not fit), its lines, and the block they
// make. The painter draws from this and layout checks measure with it, so both agree.
#include <string>
#include <vector>

#include "platform/core/Math.h"
#include "platform/ui/Rect.h"

namespace dirtline {

class FontAtlas;
class Text;

class TextLayout {
public:
    // A shrinking text stops at this share of its font size.
    static constexpr float smallestShrink = 0.5f;

    TextLayout(FontAtlas& font, const Text& text, const Rect& screenRect);

    int pixelSize() const { return _size; }
    const std::vector<std::string>& lines() const { return _lines; }
    // Width of the widest line and height from the first line's ascent to the last one's descent.
    glm::vec2 blockSize() const { return _block; }

    // Paragraphs at "\n", "\r\n" or "\r", each wrapped at spaces to maxWidth; a word wider than the
    // line keeps a line of its own.
    static std::vector<std::string> wrap(FontAtlas& font, std::string text, bool bold, int size, float maxWidth);

private:
    void setAt(int size);

    FontAtlas& _font;
    const Text& _text;
    Rect _rect;
    int _size = 1;
    std::vector<std::string> _lines;
    glm::vec2 _block{0.0f};
};

}  // namespace dirtline
