#pragma once
// A time-trial run as it can be raced again: the car's inputs at every fixed step from the first
// step after GO, the car's tuning, and the run's lap times, with the game version and a digest of
// the track's data it was driven on. The same inputs on the same track and car give the same run,
// so a ghost is checked by replaying it, never by trusting its times.
//
// Text form (the save store keeps it under "Ghost" + track, a link or a file carries the same):
// "DLG1." then base64url (no padding) of the bytes below, followed by their FNV-1a 32 checksum.
//   text version, text track, u64 track digest, text driver,
//   i32 engine, f32 grip, i32 handling, f32 off-road, i32 suspension,
//   varint laps, f32 each lap, varint steps, varint boosts + step gaps, varint respawns + step gaps,
//   then the input runs until they cover every step:
//     0b0ccsssss        1 to 4 steps (cc + 1), steering + (sssss − 16), pedal unchanged
//     0b1ssppccc        steering and pedal as keys give them, −64, 0 or 64 each (ss, pp: 0, 1
//                       or 2), for ccc + 1 steps, or with ccc = 7 for 8 + a varint steps
//     0xFF varint count, zigzag steering change, zigzag pedal change
// Integers are little-endian; a text is a varint length and its bytes; steering and pedal are in
// 64ths (−64 to 64), which is what the car drives with in a time trial.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "race/CarTuning.h"

namespace dirtline {

struct Ghost {
    static constexpr int inputScale = 64;          // steering and pedal steps per full deflection
    static constexpr std::size_t maxTextLength = 12000;
    static constexpr int maxSteps = 15 * 60 * 50;  // fifteen minutes of fixed steps
    static constexpr int maxLaps = 9;
    static constexpr std::size_t maxName = 64;

    struct Input {
        std::int8_t steering = 0;  // −64 left … 64 right
        std::int8_t pedal = 0;     // −64 brake or reverse … 64 full gas
        bool operator==(const Input&) const = default;
    };
    using Tuning = CarTuning::Values;

    std::string version;
    std::string track;
    std::uint64_t trackDigest = 0;
    std::string driver;
    Tuning tuning;
    std::vector<float> laps;      // lap times in seconds, as the car timed them
    std::vector<Input> inputs;    // one per fixed step
    std::vector<int> boosts;      // steps before which the boost button was pressed
    std::vector<int> respawns;    // steps before which the player asked for a respawn

    float totalSeconds() const;
    bool operator==(const Ghost&) const = default;

    // The text form; a ghost that breaks a limit above throws std::length_error.
    std::string toText() const;
    // Parses a text, or sets `error` to what is wrong with it (and where) and returns nothing.
    static std::optional<Ghost> fromText(std::string_view text, std::string& error);

    // A value of the car's inputs in the ghost's 64ths, rounded and clamped.
    static std::int8_t quantise(float value);
    static float value(std::int8_t quantised) { return static_cast<float>(quantised) / inputScale; }
};

}  // namespace dirtline
