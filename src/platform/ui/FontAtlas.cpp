/*
 * Draws glyphs on first use into one image with a byte per pixel and remembers where each one
 * sits. They are packed left to right in rows called shelves. When no room is left a flag is set,
 * and the next beginFrame empties the whole image. Measuring a line goes through the same glyph
 * lookup, so it can fill the atlas too. A face that failed to load stays null, and queries on it
 * give nothing or zeros.
 */
#include "platform/ui/FontAtlas.h"

#include <fstream>
#include <iterator>

#include "platform/core/Log.h"

// Static, so that another file of the program using the same header keeps its own copy.
#define STBTT_STATIC
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb/stb_truetype.h>

namespace dirtline {

// The info keeps a pointer into data, so the bytes must stay unchanged for as long as the face is
// used.
struct FontAtlas::Face {
    std::vector<unsigned char> data;
    stbtt_fontinfo info{};
};

namespace {

constexpr int padding = 1;  // empty pixels around each glyph, so that filtering never bleeds

std::unique_ptr<FontAtlas::Face> loadFace(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        Log::error("UI font " + file.string() + ": cannot be opened; texts in this face are not drawn");
        return nullptr;
    }
    auto face = std::make_unique<FontAtlas::Face>();
    face->data.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    // An empty file is ruled out first, since the library reads the header without knowing the
    // length.
    int offset = face->data.empty() ? -1 : stbtt_GetFontOffsetForIndex(face->data.data(), 0);
    if (offset < 0 || !stbtt_InitFont(&face->info, face->data.data(), offset)) {
        Log::error("UI font " + file.string() + ": not a TrueType font; texts in this face are not drawn");
        return nullptr;
    }
    return face;
}

}  // namespace

FontAtlas::FontAtlas(const std::filesystem::path& regularFile, const std::filesystem::path& boldFile)
    : _regular(loadFace(regularFile)), _bold(loadFace(boldFile)),
      _pixels(static_cast<std::size_t>(atlasSize) * atlasSize, 0) {}

// Defined here because Face is a complete type only in this file.
FontAtlas::~FontAtlas() = default;

std::filesystem::path FontAtlas::defaultRegularFile() { return "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"; }
std::filesystem::path FontAtlas::defaultBoldFile() { return "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"; }

FontAtlas::Face* FontAtlas::face(bool bold) const { return bold ? _bold.get() : _regular.get(); }

bool FontAtlas::hasFace(bool bold) const { return face(bold) != nullptr; }

// Invalidates every Glyph pointer handed out so far. The revision goes up here and whenever a
// glyph is drawn, so it marks each change of the pixels.
void FontAtlas::clear() {
    _glyphs.clear();
    std::fill(_pixels.begin(), _pixels.end(), 0);
    _shelfX = _shelfY = _shelfHeight = 0;
    _overflowed = false;
    ++_revision;
}

// Emptying waits for this call because glyphs handed out earlier still refer to the present
// pixels.
void FontAtlas::beginFrame() {
    if (_overflowed) clear();
}

const FontAtlas::Glyph* FontAtlas::glyph(char32_t codePoint, bool bold, int pixelSize) {
    Face* f = face(bold);
    // Control characters (a "\r" before a line break) have no glyph worth drawing: fonts give
    // them their missing-glyph box.
    if (!f || pixelSize <= 0 || codePoint < 0x20 || codePoint == 0x7F) return nullptr;
    auto key = std::make_tuple(bold, pixelSize, codePoint);
    if (auto it = _glyphs.find(key); it != _glyphs.end()) return &it->second;

    // pixelSize is the height of the em square: with 2048 units per em and 32 pixels the scale is
    // 1/64, so an advance of 1024 units becomes 16 pixels.
    float scale = stbtt_ScaleForMappingEmToPixels(&f->info, static_cast<float>(pixelSize));
    int cp = static_cast<int>(codePoint);
    int advance = 0, bearing = 0;
    stbtt_GetCodepointHMetrics(&f->info, cp, &advance, &bearing);
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    stbtt_GetCodepointBitmapBox(&f->info, cp, scale, scale, &x0, &y0, &x1, &y1);
    Glyph g;
    g.advance = static_cast<float>(advance) * scale;
    int w = x1 - x0, h = y1 - y0;
    // A blank such as a space has an empty box; it is stored with its advance alone and takes no
    // room.
    if (w > 0 && h > 0) {
        // Does not set the overflow flag, since emptying the atlas would not make such a glyph
        // fit.
        if (w + 2 * padding > atlasSize || h + 2 * padding > atlasSize) return nullptr;
        // The next shelf starts below the tallest glyph of this one.
        if (_shelfX + w + 2 * padding > atlasSize) {
            _shelfX = 0;
            _shelfY += _shelfHeight;
            _shelfHeight = 0;
        }
        // Nothing is stored for this glyph, so a request after the atlas is emptied tries again.
        if (_shelfY + h + 2 * padding > atlasSize) {
            _overflowed = true;
            return nullptr;
        }
        int px = _shelfX + padding, py = _shelfY + padding;
        // The row stride is atlasSize, so the glyph is drawn straight into its place in the image.
        stbtt_MakeCodepointBitmap(&f->info, &_pixels[static_cast<std::size_t>(py) * atlasSize + px], w, h, atlasSize,
                                  scale, scale, cp);
        _shelfX += w + 2 * padding;
        _shelfHeight = std::max(_shelfHeight, h + 2 * padding);
        ++_revision;
        // The library's box has y growing downwards from the baseline, the offset has it upwards.
        // A box from -12 to 3 gives an offset of -3 and a height of 15, so the glyph reaches 12
        // above the baseline.
        g.offset = glm::vec2(static_cast<float>(x0), static_cast<float>(-y1));
        g.size = glm::vec2(static_cast<float>(w), static_cast<float>(h));
        g.uvMin = glm::vec2(static_cast<float>(px), static_cast<float>(py)) / static_cast<float>(atlasSize);
        g.uvMax = glm::vec2(static_cast<float>(px + w), static_cast<float>(py + h)) / static_cast<float>(atlasSize);
    }
    return &_glyphs.emplace(key, g).first->second;
}

float FontAtlas::kerning(char32_t left, char32_t right, bool bold, int pixelSize) const {
    Face* f = face(bold);
    if (!f || pixelSize <= 0) return 0.0f;
    float scale = stbtt_ScaleForMappingEmToPixels(&f->info, static_cast<float>(pixelSize));
    return static_cast<float>(stbtt_GetCodepointKernAdvance(&f->info, static_cast<int>(left), static_cast<int>(right))) *
           scale;
}

FontAtlas::Metrics FontAtlas::metrics(bool bold, int pixelSize) const {
    Face* f = face(bold);
    if (!f || pixelSize <= 0) return {};
    float scale = stbtt_ScaleForMappingEmToPixels(&f->info, static_cast<float>(pixelSize));
    int ascent = 0, descent = 0, gap = 0;
    // The descent comes back negative below the baseline, hence the sign changes. Ascent 900,
    // descent -200 and gap 100 at scale 0.02 give 18, 4 and a line height of 24.
    stbtt_GetFontVMetrics(&f->info, &ascent, &descent, &gap);
    return Metrics{static_cast<float>(ascent) * scale, static_cast<float>(-descent) * scale,
                   static_cast<float>(ascent - descent + gap) * scale};
}

float FontAtlas::lineWidth(std::string_view utf8, bool bold, int pixelSize) {
    std::u32string text = decodeUtf8(utf8);
    float width = 0.0f;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // A character without a glyph adds no advance, and a line break is one of those: the text
        // is measured as a single line.
        if (const Glyph* g = glyph(text[i], bold, pixelSize)) width += g->advance;
        if (i + 1 < text.size()) width += kerning(text[i], text[i + 1], bold, pixelSize);
    }
    return width;
}

std::u32string FontAtlas::decodeUtf8(std::string_view s) {
    std::u32string out;
    for (std::size_t i = 0; i < s.size();) {
        auto lead = static_cast<unsigned char>(s[i]);
        // Length 0 marks a byte that cannot start a character: a continuation byte, 0xC0, 0xC1 or
        // anything above 0xF4.
        std::size_t length = lead < 0x80 ? 1 : lead >= 0xC2 && lead <= 0xDF ? 2 : lead >= 0xE0 && lead <= 0xEF ? 3
                                                : lead >= 0xF0 && lead <= 0xF4                                 ? 4
                                                                                                               : 0;
        // Keeps the payload bits of the lead byte; each further byte adds six. C3 A9 gives 3, then
        // 3 * 64 + 0x29 = 0xE9.
        char32_t cp = length == 1 ? lead : length == 2 ? lead & 0x1F : length == 3 ? lead & 0x0F : lead & 0x07;
        bool valid = length > 0 && i + length <= s.size();
        for (std::size_t k = 1; valid && k < length; ++k) {
            auto b = static_cast<unsigned char>(s[i + k]);
            valid = (b & 0xC0) == 0x80;
            cp = (cp << 6) | (b & 0x3F);
        }
        // Overlong forms, surrogates and values past U+10FFFF are as ill-formed as a stray byte.
        static constexpr char32_t smallest[] = {0, 0, 0x80, 0x800, 0x10000};
        // E0 80 80 decodes to 0, below the 0x800 that three bytes must reach, so it is refused.
        if (valid && (cp < smallest[length] || (cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF)) valid = false;
        // Skips a single byte, so a valid character right after a broken one is kept: E2 41 gives
        // U+FFFD and then "A".
        if (!valid) {
            out.push_back(U'\uFFFD');
            ++i;
            continue;
        }
        out.push_back(cp);
        i += length;
    }
    return out;
}

}  // namespace dirtline
