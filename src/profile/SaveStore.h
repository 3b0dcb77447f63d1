#pragma once
// The player's save store: one small binary file per key in one folder.
//
// Each file is a sequence of tagged records; the game writes one record with the empty tag and
// keeps any records with other tags it finds (they are copied unchanged behind the new record).
// A record is: marker 0x7E, tag (text), signed 32-bit body length, then the body: a type header
// (optional collection kind 0x52 for a map, 0xFF, value type tag, map key type tag), the value,
// and the terminator 0x7B. Integers are little-endian; text is a varint length and UTF-8 bytes.
//
// Writes go through a temporary file in the same folder that is flushed to disk and renamed over
// the key's file, so a crash or a full disk leaves either the old value or the new one. Keys are
// plain file names; anything that could reach outside the folder is refused. Supported value
// types: std::int32_t, float, std::string (saved from std::string_view) and StandingsMap.
#include <cstdint>
#include <filesystem>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/FileOps.h"
#include "profile/StandingsMap.h"

namespace dirtline {

class SaveStoreError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class SaveStore {
public:
    // `files` must outlive the store; tests pass one that fails on purpose.
    explicit SaveStore(std::filesystem::path folder, FileOps& files = FileOps::system());
    const std::filesystem::path& folder() const;

    void Save(std::int32_t value, std::string_view key);
    void Save(float value, std::string_view key);
    void Save(std::string_view text, std::string_view key);  // a string literal lands here
    void Save(const StandingsMap& map, std::string_view key);

    // T = std::int32_t, float, std::string or StandingsMap.
    template <class T>
    T Load(std::string_view key) const;

    bool Exists(std::string_view key) const;
    // A missing key is not an error.
    void Delete(std::string_view key);
    // Moves the key's file aside as "<key>.corrupt" (or "<key>.corrupt.2", ".3"... when taken, so an
    // older quarantined file is never overwritten); returns the new file name.
    std::string Quarantine(std::string_view key);

    // Decodes a whole file's bytes without touching the disk. Bounds-checked throughout; throws
    // SaveStoreError on invalid data. Logs (Log::error) when the file holds no value for the empty
    // tag, and when the stored type differs from T (the value is then decoded as T anyway).
    template <class T>
    static T Decode(std::span<const std::uint8_t> file, std::string_view key);
    // One record with the empty tag.
    template <class T>
    static std::vector<std::uint8_t> Encode(const T& value);
    // The bytes a save of `value` writes over a file holding `old` (empty when there is no file):
    // the new record, then the old records with other tags. Throws SaveStoreError when `old` does
    // not walk cleanly, as a save over it does.
    template <class T>
    static std::vector<std::uint8_t> Replace(std::span<const std::uint8_t> old, const T& value, std::string_view key);

private:
    std::filesystem::path folder_;
    FileOps* files_;
};

}  // namespace dirtline
