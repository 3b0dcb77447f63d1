/*
 * Writes a texture's RGBA bytes as a PNG and decodes a PNG back into a texture through stb, whose
 * function bodies are compiled here by the two IMPLEMENTATION defines; defining them in a second
 * source file as well would give duplicate symbols at link time.
 */
#include "platform/render/PngFile.h"

#include <cstring>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#include <stb/stb_image.h>

#include "platform/render/Texture.h"

namespace dirtline {

bool writePng(const Texture& image, const std::filesystem::path& file) {
    if (image.width() == 0 || image.height() == 0) return false;
    return stbi_write_png(file.c_str(), image.width(), image.height(), 4, image.pixels().data(), image.width() * 4) != 0;
}

std::optional<Texture> readPng(const std::filesystem::path& file) {
    int width = 0, height = 0, channels = 0;
    // The 4 makes stb expand grey or RGB files to RGBA, so p[3] exists below; `channels` receives
    // the file's own count.
    stbi_uc* data = stbi_load(file.c_str(), &width, &height, &channels, 4);
    if (!data) return std::nullopt;
    Texture image(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const stbi_uc* p = data + (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 4;
            image.setPixel(x, y, Color(p[0], p[1], p[2], p[3]) / 255.0f);
        }
    stbi_image_free(data);
    return image;
}

}  // namespace dirtline
