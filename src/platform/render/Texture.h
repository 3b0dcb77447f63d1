#pragma once
// An RGBA image, 8 bits a channel, rows from the top. UI sprites and generated pictures (a track's
// top view) are textures; the drawing side uploads one when first used and again after
// markChanged().
#include <cstdint>
#include <vector>

#include "platform/core/Math.h"

namespace dirtline {

class Texture {
public:
    Texture() = default;
    Texture(int width, int height, Color fill = Color(0.0f));
    // Takes RGBA bytes, rows from the top; a buffer of the wrong size gives an empty texture.
    Texture(int width, int height, std::vector<std::uint8_t> pixels);

    int width() const { return _width; }
    int height() const { return _height; }
    const std::vector<std::uint8_t>& pixels() const { return _pixels; }

    // Out-of-range pixels are ignored on write and read as transparent black.
    void setPixel(int x, int y, Color color);
    Color pixel(int x, int y) const;

    void markChanged() { ++_revision; }
    std::uint64_t revision() const { return _revision; }

private:
    int _width = 0, _height = 0;
    std::vector<std::uint8_t> _pixels;
    std::uint64_t _revision = 0;
};

}  // namespace dirtline
