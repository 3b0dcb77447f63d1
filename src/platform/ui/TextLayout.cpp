/*
 * Settles the pixel size, line breaks and extent of one text. The constructor lays it out at its
 * scaled size and, if it may shrink, again one pixel smaller at a time. Each pass runs through
 * setAt, which replaces lines and block together so that both match _size.
 */
#include "platform/ui/TextLayout.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/FontAtlas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace dirtline {

TextLayout::TextLayout(FontAtlas& font, const Text& text, const Rect& screenRect)
    : _font(font), _text(text), _rect(screenRect) {
    float scale = RectTransform::scaleFactorOf(text.gameObject());
    int size = std::max(1, static_cast<int>(std::lround(static_cast<float>(text.fontSize) * scale)));
    setAt(size);
    if (!text.shrinkToFit) return;
    // A scaled size of 40 may shrink to 20, and 15 to 8, since lround takes 7.5 away from zero.
    int smallest = std::max(1, static_cast<int>(std::lround(static_cast<float>(size) * smallestShrink)));
    // Smaller before it wraps: a name or a label keeps to its lines until the smallest size.
    std::size_t paragraphs = wrap(font, text.text, text.bold, size, 0.0f).size();
    // Width 0 turned wrapping off above, so more lines than paragraphs means that one has wrapped,
    // which counts as not fitting.
    auto fits = [&] {
        return _block.x <= _rect.width() + 0.5f && _block.y <= _rect.height() + 0.5f && _lines.size() <= paragraphs;
    };
    while (!fits() && _size > smallest) setAt(_size - 1);
}

void TextLayout::setAt(int size) {
    _size = size;
    _lines = wrap(_font, _text.text, _text.bold, size, _rect.width());
    FontAtlas::Metrics m = _font.metrics(_text.bold, size);
    float widest = 0.0f;
    for (const std::string& line : _lines) widest = std::max(widest, _font.lineWidth(line, _text.bold, size));
    // wrap returns at least one line even for empty text, so the subtraction cannot underflow.
    // Three lines give two line heights plus one ascent and one descent.
    _block = {widest, static_cast<float>(_lines.size() - 1) * m.lineHeight + m.ascent + m.descent};
}

std::vector<std::string> TextLayout::wrap(FontAtlas& font, std::string text, bool bold, int size, float maxWidth) {
    for (std::size_t i = 0; (i = text.find('\r', i)) != std::string::npos;) {
        if (i + 1 < text.size() && text[i + 1] == '\n')
            text.erase(i, 1);
        else
            text[i] = '\n';
    }
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (true) {
        std::size_t end = text.find('\n', start);
        std::string paragraph = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
        std::string line;
        std::size_t i = 0;
        while (i <= paragraph.size()) {
            std::size_t space = paragraph.find(' ', i);
            std::string word = paragraph.substr(i, space == std::string::npos ? std::string::npos : space - i);
            // A paragraph's leading spaces vanish because an empty line takes the word alone; a
            // double space inside a line survives as an empty word.
            std::string candidate = line.empty() ? word : line + " " + word;
            if (!line.empty() && maxWidth > 0.0f && font.lineWidth(candidate, bold, size) > maxWidth) {
                lines.push_back(line);
                line = word;
            } else {
                line = candidate;
            }
            if (space == std::string::npos) break;
            i = space + 1;
        }
        lines.push_back(line);
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return lines;
}

}  // namespace dirtline
