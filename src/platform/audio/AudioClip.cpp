/*
 * Turns a WAV file into a clip of 16-bit samples held in memory. SDL decodes the file into a
 * buffer of its own; samples already in the machine's 16-bit form are copied straight across, and
 * other formats go through an SDL conversion that leaves rate and channel count alone. The
 * failures it detects fill error and return null.
 */
#include "platform/audio/AudioClip.h"

#include <cstring>

#include <SDL.h>

namespace dirtline {

std::shared_ptr<AudioClip> AudioClip::load(const std::filesystem::path& file, std::string name, std::string& error) {
    if (!std::filesystem::is_regular_file(file)) {
        error = "no file " + file.string();
        return nullptr;
    }
    SDL_AudioSpec wav;
    Uint8* data = nullptr;
    Uint32 length = 0;
    if (!SDL_LoadWAV(file.string().c_str(), &wav, &data, &length)) {
        error = file.string() + ": " + SDL_GetError();
        return nullptr;
    }
    auto clip = std::make_shared<AudioClip>();
    clip->name = std::move(name);
    clip->sampleRate = wav.freq;
    clip->channels = wav.channels;
    if (wav.format == AUDIO_S16SYS) {
        // The division drops a trailing odd byte: 7 bytes give 3 samples, and the copy takes 6.
        clip->samples.resize(length / sizeof(std::int16_t));
        std::memcpy(clip->samples.data(), data, clip->samples.size() * sizeof(std::int16_t));
    } else {
        SDL_AudioCVT cvt;
        if (SDL_BuildAudioCVT(&cvt, wav.format, wav.channels, wav.freq, AUDIO_S16SYS, wav.channels, wav.freq) < 0) {
            error = file.string() + ": " + SDL_GetError();
            SDL_FreeWAV(data);
            return nullptr;
        }
        // SDL converts in place, so the buffer needs room for the largest intermediate size: 1000
        // bytes with len_mult 2 take 2000.
        std::vector<Uint8> buffer(static_cast<std::size_t>(length) * static_cast<std::size_t>(cvt.len_mult));
        std::memcpy(buffer.data(), data, length);
        cvt.buf = buffer.data();
        cvt.len = static_cast<int>(length);
        SDL_ConvertAudio(&cvt);
        clip->samples.resize(static_cast<std::size_t>(cvt.len_cvt) / sizeof(std::int16_t));
        std::memcpy(clip->samples.data(), buffer.data(), clip->samples.size() * sizeof(std::int16_t));
    }
    SDL_FreeWAV(data);
    if (clip->channels < 1 || clip->sampleRate < 1) {
        error = file.string() + ": no channels or no sample rate";
        return nullptr;
    }
    return clip;
}

}  // namespace dirtline
