#pragma once
// The player's save store: one small binary file per key in one folder, each holding the key's
// value as a record (SaveRecord has the byte format).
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
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/FileOps.h"
#include "profile/SaveRecord.h"
#include "profile/SaveStoreError.h"
#include "profile/StandingsMap.h"

namespace dirtline {

class SaveJournal;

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
    // Throws SaveStoreError when the key's value does not decode as the type its file names; for
    // a key whose type the caller does not know.
    void Verify(std::string_view key) const;
    // The keys that have a file in the folder, as the disk shows them now; files set aside as
    // "<key>.corrupt" and the store's own files are not keys.
    std::vector<std::string> KeyFiles() const;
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

    // A key file's bytes without a disk, as Load and Save read and write them (SaveRecord).
    template <class T>
    static T Decode(std::span<const std::uint8_t> file, std::string_view key) {
        return SaveRecord::Decode<T>(file, key);
    }
    template <class T>
    static std::vector<std::uint8_t> Encode(const T& value) {
        return SaveRecord::Encode(value);
    }

private:
    void write(std::string_view key, std::vector<std::uint8_t> record);
    std::optional<std::vector<std::uint8_t>> current(std::string_view key, bool missingIsFine) const;

    std::filesystem::path _folder;
    FileOps* _files;
    SaveJournal* _journal = nullptr;
};

}  // namespace dirtline
