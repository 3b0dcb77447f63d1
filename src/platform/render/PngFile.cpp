#include "platform/render/PngFile.h"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

#include "platform/render/Texture.h"

namespace dirtline {

bool writePng(const Texture& image, const std::filesystem::path& file) {
    if (image.width() == 0 || image.height() == 0) return false;
    return stbi_write_png(file.c_str(), image.width(), image.height(), 4, image.pixels().data(), image.width() * 4) != 0;
}

}  // namespace dirtline
