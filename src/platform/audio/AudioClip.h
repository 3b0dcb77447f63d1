#pragma once
// Decoded sound: 16-bit samples, interleaved when there is more than one channel. Clips are
// loaded from WAV files under data/sounds/ by the Audio system, which caches them by name; a
// source plays a clip at its own pitch and volume. 3D sources need mono clips.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace dirtline {

class AudioClip {
public:
    std::string name;
    int sampleRate = 22050;
    int channels = 1;
    std::vector<std::int16_t> samples;

    std::size_t frames() const { return channels > 0 ? samples.size() / static_cast<std::size_t>(channels) : 0; }
    // Seconds at pitch 1.
    float length() const { return sampleRate > 0 ? static_cast<float>(frames()) / static_cast<float>(sampleRate) : 0.0f; }

    // Reads any WAV that SDL understands and converts it to 16-bit samples at its own rate and
    // channel count; null with `error` set when the file is missing or not a WAV.
    static std::shared_ptr<AudioClip> load(const std::filesystem::path& file, std::string name, std::string& error);
};

}  // namespace dirtline
