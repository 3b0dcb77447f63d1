#pragma once
// PNG files: screenshots written, pictures read back (tests look at screenshots).
#include <filesystem>
#include <optional>

namespace dirtline {

class Texture;

// False when the texture is empty or the file cannot be written.
bool writePng(const Texture& image, const std::filesystem::path& file);
// The picture as RGBA rows from the top, or nothing when the file cannot be read as a PNG.
std::optional<Texture> readPng(const std::filesystem::path& file);

}  // namespace dirtline
