/*
 * Commits groups of key writes by writing one checksummed journal ahead of the key files, and
 * repairs an interrupted session at construction. A write passes from stage through _group into
 * commit, which merges it into _entries, saves the old bytes to the undo file, writes the journal
 * and then replaces the key files; that order lets recover finish a group or rollBack take it
 * back. _entries keeps applied writes too, since their files are not flushed until checkpoint,
 * which then removes both files. For a committed key, the applied flag decides whether pending
 * answers with its bytes.
 */
#include "profile/SaveJournal.h"

#include <sys/stat.h>

#include <cerrno>
#include <memory>
#include <system_error>

#include "platform/core/Log.h"
#include "profile/SaveFiles.h"
#include "profile/SaveStoreError.h"

namespace dirtline {
namespace {

constexpr std::uint8_t kMagic[4] = {'D', 'L', 'S', 'J'};
constexpr std::uint8_t kWrite = 1;
constexpr std::uint8_t kDelete = 2;

// CRC-32 worked out bit by bit, without a table. 0u - (crc & 1u) is all ones when the low bit is
// set and zero otherwise, so the polynomial is folded in just for a set bit.
std::uint32_t crc32(const std::uint8_t* data, std::size_t size) {
    std::uint32_t crc = 0xFFFFFFFFu;
    for (std::size_t i = 0; i < size; ++i) {
        crc ^= data[i];
        for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// Appends the low `bytes` bytes of value, lowest first, whatever the machine's own order: put(out,
// 0x0102, 4) adds 02 01 00 00. Higher bits are dropped, so a size written in four bytes has to fit
// in 32 bits.
void put(SaveJournal::Bytes& out, std::uint64_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

// "key 'Cash'" or "keys 'Cash', 'Engine'".
std::string keyList(const std::map<std::string, std::optional<SaveJournal::Bytes>>& group) {
    std::string out;
    for (const auto& [key, bytes] : group) out += (out.empty() ? "" : ", ") + SaveFiles::quoted(key);
    return (group.size() == 1 ? "key " : "keys ") + out;
}

// What went wrong with the journal's or the undo file's own file, without its name: the keys are
// what the player lost.
std::string reasonOf(const SaveStoreError& e) {
    // A message that names neither file comes back whole.
    std::string_view text = e.what();
    for (const char* file : {SaveJournal::fileName, SaveJournal::undoFileName}) {
        const std::string name = SaveFiles::quoted(file) + ": ";
        if (std::size_t at = text.find(name); at != std::string_view::npos) return std::string(text.substr(at + name.size()));
    }
    return std::string(text);
}

}  // namespace

// Keeps the address of files, which has to outlive the journal because the destructor still works
// through it. Recovery runs here, so it is done before a caller can read or write.
SaveJournal::SaveJournal(std::filesystem::path folder, FileOps& files) : _folder(std::move(folder)), _files(&files) {
    recover();
}

// With a group still open, the journal is left for the next start. A sequence of 0 means no group
// is outstanding, so there is nothing to flush.
SaveJournal::~SaveJournal() {
    if (_depth == 0 && _sequence > 0) checkpoint();
}

// Creating the journal runs the recovery, so the lookup comes first: a second instance would sweep
// and check the same folder again.
SaveJournal& SaveJournal::of(Engine& engine) {
    if (auto* journal = engine.system<SaveJournal>()) return *journal;
    return engine.addSystem(
        std::make_unique<SaveJournal>(engine.config().persistentDataPath, *engine.config().files));
}

// Looks from newest to oldest: the open group, then committed values whose file is not written
// yet, then the fallback of a held key. The two optionals differ in meaning: a staged deletion
// returns an outer value holding an empty inner one, while an empty outer one sends the caller to
// the file.
std::optional<std::optional<SaveJournal::Bytes>> SaveJournal::pending(std::string_view key) const {
    std::string k(key);
    if (auto it = _group.find(k); it != _group.end()) return it->second;
    if (auto it = _entries.find(k); it != _entries.end() && !it->second.applied) return it->second.bytes;
    if (auto it = _held.find(key); it != _held.end()) return std::optional<Bytes>(it->second.first);
    return std::nullopt;
}

void SaveJournal::stage(std::string_view key, std::optional<Bytes> bytes) {
    // Inside a group a second write of the same key replaces the first, so the journal sees just
    // the last one.
    if (_depth > 0) {
        _group[std::string(key)] = std::move(bytes);
        return;
    }
    std::map<std::string, std::optional<Bytes>> single;
    single.emplace(std::string(key), std::move(bytes));
    commit(std::move(single));
}

void SaveJournal::hold(std::string_view key, Bytes fallback, std::string reason) {
    _held[std::string(key)] = {std::move(fallback), std::move(reason)};
}

void SaveJournal::beginGroup() {
    // Reset only by the outermost begin, so an inner group that was abandoned still makes the
    // outer commit drop everything.
    if (_depth++ == 0) _abandoned = false;
}

// The outermost call's flush and refused are the ones that count; inner calls just lower the
// depth. With begin, begin, abandon, commit the depth runs 1, 2, 1, 0, and the last commit returns
// without writing or throwing.
void SaveJournal::commitGroup(bool flush, Refused refused) {
    if (_depth == 0) return;
    if (--_depth > 0) return;
    // Emptied before commit, which can throw: these writes would otherwise leak into the next
    // group.
    std::map<std::string, std::optional<Bytes>> group = std::exchange(_group, {});
    if (_abandoned || group.empty()) return;
    commit(std::move(group), flush, refused);
}

// An inner abandon leaves _group filled, so reads still see its writes until the outermost scope
// closes.
void SaveJournal::abandonGroup() {
    if (_depth == 0) return;
    _abandoned = true;
    if (--_depth == 0) _group.clear();
}

void SaveJournal::fail(std::string message) {
    _lastFailure = message;
    throw SaveStoreError(std::move(message), SaveStoreError::Kind::Access);
}

void SaveJournal::commit(std::map<std::string, std::optional<Bytes>> group, bool flush, Refused refused) {
    const std::string keys = keyList(group);
    // An empty optional marks a key that _entries did not have, which undoing has to erase rather
    // than restore.
    std::map<std::string, std::optional<Entry>> before;
    for (const auto& [key, bytes] : group) {
        auto it = _entries.find(key);
        before[key] = it == _entries.end() ? std::nullopt : std::optional<Entry>(it->second);
        // With applied false, pending returns the new bytes and the loop below writes the key's
        // file, even if an earlier group had already written it.
        _entries[key] = Entry{bytes, false};
    }
    ++_sequence;
    // Does not return, because fail throws. Under Refused::Kept the entries stay with applied
    // false, so reads still give them and the next journal carries them.
    auto refuse = [&](std::string message) {
        if (refused == Refused::Undone) {
            for (auto& [key, entry] : before)
                if (entry)
                    _entries[key] = std::move(*entry);
                else
                    _entries.erase(key);
            --_sequence;
        }
        fail(std::move(message));
    };
    std::string held;
    // Looks through all of _entries, not just this group, because the journal would carry every
    // one of them. The first held key in key order gives the message.
    for (const auto& [key, entry] : _entries)
        if (auto it = _held.find(key); held.empty() && !entry.applied && it != _held.end())
            held = "Save store: cannot save key " + SaveFiles::quoted(key) + ": its file could not be read (" +
                   it->second.second + "), so it is left as it is";
    if (!held.empty()) refuse(std::move(held));
    // The undo file has to hold a key's old bytes before the journal names that key. Both come
    // before the loop that replaces key files, so an error here leaves those as they were.
    try {
        keepBefore(group, flush);
        writeJournal(flush);
    } catch (const SaveStoreError& e) {
        refuse("Save store: cannot save " + keys + ": " + reasonOf(e));
    }
    // The group has happened once the journal is down. A key file that cannot be replaced (an
    // immutable file) fails the groups that write it; the journal keeps its value meanwhile, and
    // every later commit and start try the file again.
    std::string failed;
    // Entries left over from earlier groups are retried as well, but just the keys of this group
    // add to failed. If Engine was left over and this group writes Cash, another refusal of Engine
    // does not fail this commit.
    for (auto& [key, entry] : _entries) {
        if (entry.applied) continue;
        try {
            apply(key, entry);
            entry.applied = true;
        } catch (const SaveStoreError& e) {
            if (group.contains(key)) failed += (failed.empty() ? "" : "; ") + std::string(e.what());
        }
    }
    _files->saved(_folder.c_str());
    if (failed.empty()) {
        _lastFailure.clear();
    } else if (refused == Refused::Undone) {
        _lastFailure = failed;
        Log::error("Save store: " + keys + " reached the journal, not every key file (" + failed +
                   "); the next start writes them");
    } else {
        _lastFailure = failed;
        throw SaveStoreError(failed, SaveStoreError::Kind::Deferred);
    }
}

// Can be repeated with the same result, which recovery relies on: a file that is already missing
// counts as deleted.
void SaveJournal::apply(const std::string& key, const Entry& entry) {
    if (entry.bytes) {
        SaveFiles::replace(*_files, _folder, key, key, *entry.bytes, false, true);
    } else if (_files->unlink((_folder / key).c_str()) != 0 && errno != ENOENT && errno != ENOTDIR) {
        SaveFiles::failOs("delete", key, errno);
    }
}

// Layout: magic, 8 bytes of sequence, 4 of count, the entries, 4 of checksum. An entry is a kind
// byte, a key size and the key, followed for a write by a value size and the value. Writing 3
// bytes to Cash takes 1 + 4 + 4 + 4 + 3 = 16 bytes and makes a journal of 36; deleting Cash takes
// 9.
SaveJournal::Bytes SaveJournal::Encode(std::uint64_t sequence,
                                       const std::map<std::string, std::optional<Bytes>>& entries) {
    Bytes out(std::begin(kMagic), std::end(kMagic));
    put(out, sequence, 8);
    put(out, entries.size(), 4);
    for (const auto& [key, bytes] : entries) {
        out.push_back(bytes ? kWrite : kDelete);
        put(out, key.size(), 4);
        out.insert(out.end(), key.begin(), key.end());
        if (bytes) {
            put(out, bytes->size(), 4);
            out.insert(out.end(), bytes->begin(), bytes->end());
        }
    }
    // Worked out before put appends anything, so it covers all the bytes ahead of it.
    put(out, crc32(out.data(), out.size()), 4);
    return out;
}

std::optional<std::pair<std::uint64_t, std::map<std::string, std::optional<SaveJournal::Bytes>>>> SaveJournal::Parse(
    const Bytes& journal) {
    // Magic, sequence, count and checksum make 20 bytes, the length of a journal without entries.
    // Input under 4 bytes would wrap the subtraction below.
    if (journal.size() < sizeof kMagic + 8 + 4 + 4) return std::nullopt;
    const std::size_t body = journal.size() - 4;
    std::uint32_t stored = 0;
    for (int i = 0; i < 4; ++i) stored |= static_cast<std::uint32_t>(journal[body + i]) << (8 * i);
    if (stored != crc32(journal.data(), body) || !std::equal(std::begin(kMagic), std::end(kMagic), journal.begin()))
        return std::nullopt;
    std::size_t at = sizeof kMagic;
    auto get = [&](int bytes) -> std::optional<std::uint64_t> {
        // `at` stays at or below body, so this subtraction cannot wrap. Sizes read from the
        // journal are compared with what is left before they are added to `at`.
        if (body - at < static_cast<std::size_t>(bytes)) return std::nullopt;
        std::uint64_t value = 0;
        for (int i = 0; i < bytes; ++i) value |= static_cast<std::uint64_t>(journal[at + i]) << (8 * i);
        at += static_cast<std::size_t>(bytes);
        return value;
    };
    std::optional<std::uint64_t> sequence = get(8), count = get(4);
    if (!sequence || !count) return std::nullopt;
    std::map<std::string, std::optional<Bytes>> entries;
    for (std::uint64_t i = 0; i < *count; ++i) {
        if (at >= body) return std::nullopt;
        std::uint8_t kind = journal[at++];
        std::optional<std::uint64_t> keySize = get(4);
        if (!keySize || (kind != kWrite && kind != kDelete) || body - at < *keySize) return std::nullopt;
        std::string key(journal.begin() + static_cast<long>(at), journal.begin() + static_cast<long>(at + *keySize));
        at += *keySize;
        if (kind == kDelete) {
            entries[key] = std::nullopt;
            continue;
        }
        std::optional<std::uint64_t> size = get(4);
        if (!size || body - at < *size) return std::nullopt;
        entries[key] = Bytes(journal.begin() + static_cast<long>(at), journal.begin() + static_cast<long>(at + *size));
        at += *size;
    }
    // Bytes left between the last entry and the checksum mean that count does not match the
    // contents.
    if (at != body) return std::nullopt;
    return std::pair{*sequence, std::move(entries)};
}

// A key already in _before keeps its first bytes: if Cash goes from 100 to 200 to 300 between two
// checkpoints, the undo file holds 100.
void SaveJournal::keepBefore(const std::map<std::string, std::optional<Bytes>>& group, bool flush) {
    std::map<std::string, std::optional<Bytes>> added;
    for (const auto& [key, bytes] : group)
        if (!_before.contains(key)) added[key] = SaveFiles::read(*_files, _folder / key, key, true);
    if (added.empty()) return;
    std::map<std::string, std::optional<Bytes>> all = _before;
    all.insert(added.begin(), added.end());
    // The sequence of 0 is a filler that rollBack ignores. _before changes only after the file is
    // written, so when this throws the next group with these keys tries again.
    SaveFiles::replace(*_files, _folder, undoFileName, undoFileName, Encode(0, all), flush);
    _before = std::move(all);
}

// Writes every entry, not just the new group's: this file replaces the previous journal, which was
// still covering key files that have not been flushed.
void SaveJournal::writeJournal(bool flush) {
    std::map<std::string, std::optional<Bytes>> all;
    for (const auto& [key, entry] : _entries) all.emplace(key, entry.bytes);
    SaveFiles::replace(*_files, _folder, fileName, fileName, Encode(_sequence, all), flush);
    if (!flush) return;
    if (int error = SaveFiles::flushFolder(*_files, _folder)) SaveFiles::failOs("save", fileName, error);
}

// Stops at the first problem before the journal is removed, leaving _entries and _sequence as they
// are. Key files and folder are flushed first, since once the journal is gone nothing can replay
// their bytes.
bool SaveJournal::checkpoint() {
    for (const auto& [key, entry] : _entries) {
        if (!entry.applied) return false;
        // A deletion has no file to flush; the folder flush below covers it.
        if (entry.bytes && SaveFiles::flushFile(*_files, _folder / key) != 0) return false;
    }
    if (SaveFiles::flushFolder(*_files, _folder) != 0) return false;
    if (_files->unlink((_folder / fileName).c_str()) != 0 && errno != ENOENT) return false;
    // Only after the journal: an undo file without a journal is never used.
    _files->unlink((_folder / undoFileName).c_str());
    SaveFiles::flushFolder(*_files, _folder);
    _entries.clear();
    _before.clear();
    _sequence = 0;
    _files->saved(_folder.c_str());
    return true;
}

void SaveJournal::recover() {
    int removed = 0;
    // An empty folder path means the current directory. Temporary files still in use are passed
    // over, and only those really removed are counted.
    for (const std::string& name : _files->list(_folder.empty() ? "." : _folder.c_str()))
        if (SaveFiles::isTemporary(name) && !SaveFiles::isInUse(name) && _files->unlink((_folder / name).c_str()) == 0)
            ++removed;
    if (removed > 0)
        Log::warning("Save store: removed " + std::to_string(removed) +
                     " temporary file(s) of saves that a crash cut short");

    std::optional<Bytes> journal;
    try {
        journal = SaveFiles::read(*_files, _folder / fileName, fileName, true, maxJournalBytes);
    } catch (const SaveStoreError& e) {
        struct ::stat info {};
        // lstat does not follow links, so a symbolic link under the journal's name is set aside
        // too, whatever it points to.
        const std::filesystem::path path = _folder / fileName;
        // A folder or a FIFO under the journal's name would fail every save of the session.
        if (::lstat(path.c_str(), &info) == 0 && !S_ISREG(info.st_mode)) {
            const std::string kept = setAside(fileName);
            Log::error("Save store: \"" + std::string(fileName) + "\" is not a file; it is kept as \"" + kept +
                       "\" and the key files are used as they are");
            _files->unlink((_folder / undoFileName).c_str());
            _files->saved(_folder.c_str());
            return;
        }
        Log::error(std::string("Save store: the journal of the last session cannot be read (") + e.what() +
                   "); the key files are used as they are");
        return;
    }
    if (!journal) {
        // An undo file without a journal belongs to groups a clean end already flushed.
        if (_files->unlink((_folder / undoFileName).c_str()) == 0 || removed > 0) _files->saved(_folder.c_str());
        return;
    }
    auto parsed = Parse(*journal);
    if (!parsed) {
        // Written whole through a rename, a journal cannot be torn by a crash: this one was
        // changed outside the game. It is kept for a look, and what its groups wrote is undone.
        const std::string kept = setAside(fileName);
        const int undone = rollBack();
        if (undone >= 0)
            Log::error("Save store: the journal of the last session is damaged; it is kept as \"" + kept +
                       "\" and its groups are taken back whole (" + std::to_string(undone) + " key file(s) written)");
        else
            Log::error("Save store: the journal of the last session is damaged; it is kept as \"" + kept +
                       "\" and the key files are used as they are");
        _files->saved(_folder.c_str());
        return;
    }
    // Taken over so that, if a key file refuses below, counting goes on from here and the
    // destructor tries the checkpoint. A checkpoint that succeeds sets it back to 0.
    _sequence = parsed->first;
    int rewritten = 0;
    std::string failed;
    for (auto& [key, bytes] : parsed->second) {
        Entry entry{std::move(bytes), false};
        std::optional<Bytes> onDisk;
        bool readable = true;
        try {
            onDisk = SaveFiles::read(*_files, _folder / key, key, true);
        } catch (const SaveStoreError&) {
            readable = false;
        }
        // Two empty optionals compare equal, so a deletion whose file is already gone needs no
        // work. A key whose file cannot be read goes to apply like one that differs.
        if (readable && onDisk == entry.bytes) {
            entry.applied = true;
        } else {
            try {
                apply(key, entry);
                entry.applied = true;
                ++rewritten;
            } catch (const SaveStoreError& e) {
                failed += (failed.empty() ? "" : "; ") + std::string(e.what());
            }
        }
        // Stored even when apply failed: with applied false, pending gives the journal's value and
        // later commits try the file again.
        _entries[key] = std::move(entry);
    }
    if (rewritten > 0)
        Log::warning("Save store: the last session ended inside a save; group " + std::to_string(_sequence) +
                     " was finished from the journal (" + std::to_string(rewritten) + " key file(s) written)");
    if (!failed.empty()) {
        _lastFailure = failed;
        Log::error("Save store: the journal of the last session could not be applied (" + failed +
                   "); its values are used and it is kept for the next start");
        return;
    }
    if (!checkpoint()) Log::error("Save store: the journal of the last session could not be removed; it is kept");
}

// Gives -1 when the undo file is missing, unreadable or does not parse. A key recorded without
// bytes had no file, so apply deletes the one there now. Files that already match are skipped and
// not counted: of three keys with one matching, two successful writes return 2.
int SaveJournal::rollBack() {
    std::optional<Bytes> undo;
    try {
        undo = SaveFiles::read(*_files, _folder / undoFileName, undoFileName, true, maxJournalBytes);
    } catch (const SaveStoreError&) {
    }
    auto parsed = undo ? Parse(*undo) : std::nullopt;
    if (!parsed) {
        if (undo) setAside(undoFileName);
        return -1;
    }
    int written = 0;
    for (const auto& [key, bytes] : parsed->second) {
        std::optional<Bytes> onDisk;
        try {
            onDisk = SaveFiles::read(*_files, _folder / key, key, true);
            if (onDisk == bytes) continue;
        } catch (const SaveStoreError&) {
        }
        try {
            apply(key, Entry{bytes, false});
            // Flushed here because the undo file, the source of these bytes, is removed at the
            // end.
            if (bytes) SaveFiles::flushFile(*_files, _folder / key);
            ++written;
        } catch (const SaveStoreError& e) {
            Log::error(std::string("Save store: ") + e.what() + " while taking back the damaged journal's groups");
        }
    }
    // The folder is flushed before the undo file goes, so that restored names and deletions are
    // not still waiting when their source disappears.
    SaveFiles::flushFolder(*_files, _folder);
    _files->unlink((_folder / undoFileName).c_str());
    SaveFiles::flushFolder(*_files, _folder);
    return written;
}

std::string SaveJournal::setAside(const std::string& name) {
    for (unsigned n = 1;; ++n) {
        std::string kept = name + ".corrupt" + (n > 1 ? "." + std::to_string(n) : "");
        // A status of 0 means the name is taken. Renaming onto it would replace an earlier kept
        // file, so the search moves on: first ".corrupt", then ".corrupt.2".
        if (_files->status((_folder / kept).c_str(), false) == 0) continue;
        _files->rename((_folder / name).c_str(), (_folder / kept).c_str());
        return kept;
    }
}

}  // namespace dirtline
