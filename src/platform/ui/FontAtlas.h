#pragma once
// Glyphs of the UI's two font faces (regular and bold), rasterised on first use at the pixel size
// asked for and packed into one single-channel atlas image that the painter uploads as a texture.
// Sizes are whole pixels, so a text scaled with its canvas is rasterised sharp at its on-screen
// size instead of being stretched.
//
// The atlas fills shelf by shelf. When a glyph no longer fits, it is left out for now and the
// atlas is emptied at the next beginFrame(), so the glyphs of one frame never move while that
// frame is being built. A face whose file is missing or damaged is one error in the log; its
// glyphs are then null and text in it is not drawn.
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string_view>
#include <tuple>
#include <vector>

#include "platform/core/Math.h"

namespace dirtline {

class FontAtlas {
public:
    struct Glyph {
        glm::vec2 offset{0.0f};  // from the pen on the baseline to the bitmap's bottom-left corner, y up
        glm::vec2 size{0.0f};    // bitmap size in pixels; zero for blanks
        glm::vec2 uvMin{0.0f}, uvMax{0.0f};  // uvMin is the bitmap's top-left corner
        float advance = 0.0f;
    };
    struct Metrics {
        float ascent = 0.0f;   // above the baseline, pixels
        float descent = 0.0f;  // below it, as a positive number
        float lineHeight = 0.0f;
    };

    static constexpr int atlasSize = 1024;

    FontAtlas(const std::filesystem::path& regularFile, const std::filesystem::path& boldFile);
    ~FontAtlas();
    FontAtlas(const FontAtlas&) = delete;
    FontAtlas& operator=(const FontAtlas&) = delete;

    // The fonts of the system's DejaVu package.
    static std::filesystem::path defaultRegularFile();
    static std::filesystem::path defaultBoldFile();

    bool hasFace(bool bold) const;
    // Null for control characters, and when the face is missing or the atlas is full this frame.
    const Glyph* glyph(char32_t codePoint, bool bold, int pixelSize);
    float kerning(char32_t left, char32_t right, bool bold, int pixelSize) const;
    Metrics metrics(bool bold, int pixelSize) const;
    // Width of one line of UTF-8 text, kerning included.
    float lineWidth(std::string_view utf8, bool bold, int pixelSize);

    // Empties the atlas if the last frame overflowed it.
    void beginFrame();
    const std::vector<std::uint8_t>& pixels() const { return _pixels; }
    // Changes whenever pixels() does.
    std::uint64_t revision() const { return _revision; }

    // UTF-8 to code points; each ill-formed byte reads as U+FFFD.
    static std::u32string decodeUtf8(std::string_view utf8);

    struct Face;  // a loaded font file

private:
    Face* face(bool bold) const;
    void clear();

    std::unique_ptr<Face> _regular, _bold;
    std::map<std::tuple<bool, int, char32_t>, Glyph> _glyphs;
    std::vector<std::uint8_t> _pixels;
    int _shelfX = 0, _shelfY = 0, _shelfHeight = 0;
    bool _overflowed = false;
    std::uint64_t _revision = 1;
};

}  // namespace dirtline
