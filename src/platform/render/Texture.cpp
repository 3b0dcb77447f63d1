/*
 * Stores pixels as one row-major byte buffer, four bytes each, and converts to and from float
 * colours at its edge. Editing does not raise the revision, so call markChanged() after a batch of
 * setPixel() calls.
 */
#include "platform/render/Texture.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace dirtline {
namespace {

// Clamps before scaling so the cast cannot wrap; 0.5 gives 127.5, which rounds to 128.
std::uint8_t toByte(float channel) {
    return static_cast<std::uint8_t>(std::lround(std::clamp(channel, 0.0f, 1.0f) * 255.0f));
}

}  // namespace

Texture::Texture(int width, int height, Color fill)
    : _width(std::max(0, width)), _height(std::max(0, height)) {
    _pixels.resize(static_cast<std::size_t>(_width) * static_cast<std::size_t>(_height) * 4);
    for (int y = 0; y < _height; ++y)
        for (int x = 0; x < _width; ++x) setPixel(x, y, fill);
}

Texture::Texture(int width, int height, std::vector<std::uint8_t> pixels) {
    // The sign test comes first because a negative size would turn huge in the unsigned product.
    if (width <= 0 || height <= 0 ||
        pixels.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4)
        return;
    _width = width;
    _height = height;
    _pixels = std::move(pixels);
}

void Texture::setPixel(int x, int y, Color color) {
    if (x < 0 || y < 0 || x >= _width || y >= _height) return;
    // In an image 4 wide, pixel (1, 2) starts at byte (2 * 4 + 1) * 4 = 36.
    std::size_t i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(_width) + static_cast<std::size_t>(x)) * 4;
    for (int c = 0; c < 4; ++c) _pixels[i + static_cast<std::size_t>(c)] = toByte(color[c]);
}

Color Texture::pixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= _width || y >= _height) return Color(0.0f);
    std::size_t i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(_width) + static_cast<std::size_t>(x)) * 4;
    return Color(_pixels[i], _pixels[i + 1], _pixels[i + 2], _pixels[i + 3]) / 255.0f;
}

}  // namespace dirtline
