#pragma once
// Writes a texture as a PNG file (screenshots).
#include <filesystem>

namespace dirtline {

class Texture;

// False when the texture is empty or the file cannot be written.
bool writePng(const Texture& image, const std::filesystem::path& file);

}  // namespace dirtline
