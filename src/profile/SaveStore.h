#pragma once
// The player's save store: one small binary file per key in one folder.
//
// Each file is a sequence of tagged records; the game writes one record with the empty tag and
// keeps any records with other tags it finds (they are copied unchanged behind the new record).
// A record is: marker 0x7E, tag (text), signed 32-bit body length, then the body: a type header
// (optional collection kind 0x52 for a map, 0xFF, value type tag, map key type tag), the value,
// and the terminator 0x7B. Integers are little-endian; text is a varint length and UTF-8 bytes.
//
// The game's store works through its session's SaveJournal: writes join the open SaveGroup (or are
// a group of their own), reach the disk all or nothing, and reads see the session's last writes. A
// store on a bare folder (tools, tests) writes each key through a flushed temporary file, a rename
// and a flush of the folder. Keys are plain file names; anything that could reach outside the
// folder, and names beginning with ".savestore-" (the store's own files), are refused. Supported value
// types: std::int32_t, float, std::string (saved from std::string_view) and StandingsMap.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/FileOps.h"
#include "profile/StandingsMap.h"

namespace dirtline {

class SaveJournal;

class SaveStoreError : public std::runtime_error {
public:
    // Damage: the bytes are not a save (invalid data, no value, too large). Access: the file could
    // not be reached or written (missing, permission, I/O, not a regular file, a full disk).
    enum class Kind { Damage, Access };
    explicit SaveStoreError(const std::string& message, Kind kind = Kind::Damage)
        : std::runtime_error(message), _kind(kind) {}
    Kind kind() const { return _kind; }

private:
    Kind _kind;
};

class SaveStore {
public:
    // `files` must outlive the store; tests pass one that fails on purpose.
    explicit SaveStore(std::filesystem::path folder, FileOps& files = FileOps::system());
    explicit SaveStore(SaveJournal& journal);
    const std::filesystem::path& folder() const;
    SaveJournal* journal() const { return _journal; }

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
    // For the rest of the session the key reads as `fallback` and is never written: its file could
    // not be read for a reason other than damage and may hold the player's real value. Only a
    // store with a journal can hold a key; on a bare folder this does nothing.
    template <class T>
    void Hold(std::string_view key, const T& fallback, std::string reason);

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
    void write(std::string_view key, std::vector<std::uint8_t> record);
    std::optional<std::vector<std::uint8_t>> current(std::string_view key, bool missingIsFine) const;

    std::filesystem::path _folder;
    FileOps* _files;
    SaveJournal* _journal = nullptr;
};

}  // namespace dirtline
