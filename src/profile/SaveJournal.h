#pragma once
// The game's save session on one folder: what makes a group of key writes reach the disk all or
// nothing, and what a crash left behind get repaired before anything reads.
//
// A group (a race result, a purchase, the trophy room, the first boot's defaults) collects its
// writes and deletions in memory. Its commit writes the journal, a file of the store's own that
// holds the new bytes of every key written this session, through a flushed temporary file, a
// rename and a flush of the folder: that rename is the moment the group happens. The key files are
// then replaced one by one without waiting for the disk; the journal keeps them safe until a
// checkpoint (a clean end of the session, or the next start) has flushed them and removed it. A
// start that finds a journal rolls it forward, so a crash at any point leaves the state before the
// group or the state after it. The key files keep exactly their own bytes.
//
// Beside it the undo file keeps, for every key the journal covers, the bytes its file had when the
// journal was last empty; it is written before the journal names a key for the first time. A
// journal damaged outside the game cannot be rolled forward: the start then puts those bytes
// back, so the folder holds the state before the journal's groups, never a part of one.
//
// A group that cannot reach the disk is kept in memory: reads return the last values written for
// the rest of the session, and every later group carries it again, so the disk always holds the
// state after some whole number of groups and never a mix.
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/app/Engine.h"
#include "platform/core/FileOps.h"

namespace dirtline {

class SaveJournal : public EngineSystem {
public:
    using Bytes = std::vector<std::uint8_t>;
    static constexpr const char* fileName = ".savestore-journal";
    static constexpr const char* undoFileName = ".savestore-undo";
    // The journal holds at most every key of the game once; this is far beyond that.
    static constexpr std::size_t maxJournalBytes = 64u << 20;

    // Tidies the folder (orphaned temporary files) and rolls forward a journal left by a crash.
    SaveJournal(std::filesystem::path folder, FileOps& files);
    // A clean end: flushes the key files the journal covers and removes it.
    ~SaveJournal() override;
    SaveJournal(const SaveJournal&) = delete;
    SaveJournal& operator=(const SaveJournal&) = delete;

    // The engine's session on its save folder, started at the first use.
    static SaveJournal& of(Engine& engine);

    const std::filesystem::path& folder() const { return _folder; }
    FileOps& files() const { return *_files; }

    // What the session holds for a key that the disk does not (yet) show: the bytes, or nullopt
    // for a deleted key. Nothing when the key's file on disk is the truth.
    std::optional<std::optional<Bytes>> pending(std::string_view key) const;
    // A write (bytes) or a deletion (nullopt): joins the open group, or is a group of its own and
    // is committed at once. Throws SaveStoreError when it cannot reach the disk (Kind::Deferred
    // when the journal holds it and only a key file refused); the value stays the session's truth
    // all the same.
    void stage(std::string_view key, std::optional<Bytes> bytes);
    // A key whose file could not be read (not damage: a permission, an I/O error, not a regular
    // file). Reads give `fallback`; a group that writes the key fails rather than replace a file
    // that may hold the player's real value.
    void hold(std::string_view key, Bytes fallback, std::string reason);

    // What a group that cannot reach the disk leaves in memory: its values, kept for the session
    // (a race result), or nothing (a purchase, whose price the player would otherwise pay in a
    // session that a restart takes back).
    enum class Refused { Kept, Undone };

    void beginGroup();
    // The outermost commit writes the group; an inner one only closes its part. Without `flush`
    // the group does not wait for the disk: only for writes the next start would make again
    // (defaults), which a power cut may take back but never tear into a mix that loads. With
    // Refused::Undone a group whose journal cannot be written is dropped before the error is
    // thrown; once the journal is down the group has happened, and a key file that refuses its
    // bytes is logged and left to the next start.
    void commitGroup(bool flush = true, Refused refused = Refused::Kept);
    // Drops the open group's writes (its scope ended with an error before the commit).
    void abandonGroup();

    // Why the last group did not reach the disk (it names the key); empty when it did.
    const std::string& lastFailure() const { return _lastFailure; }
    // Groups committed since the journal was last empty; written into the journal.
    std::uint64_t sequence() const { return _sequence; }

    // The journal's bytes for `entries` (key: bytes, or nullopt for a deletion), and back. Parse
    // returns nothing for anything but a whole, unchanged journal.
    static Bytes Encode(std::uint64_t sequence, const std::map<std::string, std::optional<Bytes>>& entries);
    static std::optional<std::pair<std::uint64_t, std::map<std::string, std::optional<Bytes>>>> Parse(
        const Bytes& journal);

private:
    struct Entry {
        std::optional<Bytes> bytes;
        bool applied = false;  // the key's file holds these bytes (not yet flushed)
    };

    void commit(std::map<std::string, std::optional<Bytes>> group, bool flush = true, Refused refused = Refused::Kept);
    [[noreturn]] void fail(std::string message);
    void apply(const std::string& key, const Entry& entry);
    void writeJournal(bool flush);
    // Notes the bytes on disk of the keys of `group` that the journal does not cover yet and
    // writes the undo file when there are any; throws SaveStoreError when it cannot.
    void keepBefore(const std::map<std::string, std::optional<Bytes>>& group, bool flush);
    void recover();
    // After a damaged journal: puts back the bytes the undo file kept. Returns the keys written.
    int rollBack();
    // Moves one of the store's own files aside as "<name>.corrupt" (".2", ".3"... when taken).
    std::string setAside(const std::string& name);
    // Flushes every key file the journal covers, then removes the journal.
    bool checkpoint();

    std::filesystem::path _folder;
    FileOps* _files;
    std::map<std::string, Entry> _entries;  // everything written since the journal was last empty
    std::map<std::string, std::optional<Bytes>> _before;  // those keys' files when it was, as undone
    std::map<std::string, std::optional<Bytes>> _group;
    int _depth = 0;
    bool _abandoned = false;
    std::map<std::string, std::pair<Bytes, std::string>, std::less<>> _held;
    std::string _lastFailure;
    std::uint64_t _sequence = 0;
};

}  // namespace dirtline
