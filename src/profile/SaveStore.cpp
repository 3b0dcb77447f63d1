// Save store: the key files of one folder, reached through the session's journal or directly.
//
// A save encodes its value (SaveRecord), merges it over the key's current bytes, which come from
// the journal when the session has written the key and from the file otherwise, and hands the
// result to the journal (SaveJournal), or on a bare folder to a temporary file that is flushed,
// renamed over the key's file, and made lasting by a flush of the folder (SaveFiles). Assumes a
// POSIX file system, reached through FileOps so that tests can make any single call fail.
#include "profile/SaveStore.h"

#include <cerrno>
#include <optional>
#include <utility>

#include "profile/SaveFiles.h"
#include "profile/SaveJournal.h"

namespace dirtline {
namespace {

using Bytes = std::vector<std::uint8_t>;

[[noreturn]] void failOs(std::string_view action, std::string_view key, int error) {
    SaveFiles::failOs(action, key, error);
}

void checkKey(std::string_view key) {
    constexpr std::string_view forbidden("/\\\0", 3);
    // Names beginning with the store's own prefix belong to its temporary files and journal.
    if (key.empty() || key == "." || key == ".." || key.starts_with(SaveFiles::ownPrefix) ||
        key.find_first_of(forbidden) != std::string_view::npos)
        throw SaveStoreError("Save store: refused key " + SaveFiles::quoted(key) + ": a key must be a plain file name");
}

}  // namespace

SaveStore::SaveStore(std::filesystem::path folder, FileOps& files) : _folder(std::move(folder)), _files(&files) {}

SaveStore::SaveStore(SaveJournal& journal) : _folder(journal.folder()), _files(&journal.files()), _journal(&journal) {}

const std::filesystem::path& SaveStore::folder() const { return _folder; }

std::optional<Bytes> SaveStore::current(std::string_view key, bool missingIsFine) const {
    if (_journal)
        if (std::optional<std::optional<Bytes>> known = _journal->pending(key)) {
            if (*known || missingIsFine) return *known;
            failOs("open", key, ENOENT);
        }
    return SaveFiles::read(*_files, _folder / std::string(key), key, missingIsFine);
}

void SaveStore::write(std::string_view key, Bytes record) {
    checkKey(key);
    if (std::optional<Bytes> old = current(key, true)) record = SaveRecord::Replace(*old, std::move(record), key);
    if (_journal) {
        _journal->stage(key, std::move(record));
        return;
    }
    SaveFiles::replace(*_files, _folder, key, key, record, true);
    if (int error = SaveFiles::flushFolder(*_files, _folder)) failOs("save", key, error);
}

void SaveStore::Save(std::int32_t value, std::string_view key) { write(key, SaveRecord::Encode(value)); }
void SaveStore::Save(float value, std::string_view key) { write(key, SaveRecord::Encode(value)); }
void SaveStore::Save(std::string_view text, std::string_view key) { write(key, SaveRecord::Encode(text)); }
void SaveStore::Save(const StandingsMap& map, std::string_view key) { write(key, SaveRecord::Encode(map)); }

template <class T>
T SaveStore::Load(std::string_view key) const {
    checkKey(key);
    Bytes bytes = *current(key, false);
    return SaveRecord::Decode<T>(bytes, key);
}

void SaveStore::Verify(std::string_view key) const {
    checkKey(key);
    Bytes bytes = *current(key, false);
    SaveRecord::Check(bytes, key);
}

std::vector<std::string> SaveStore::KeyFiles() const {
    std::vector<std::string> keys;
    for (std::string& name : _files->list(_folder.empty() ? "." : _folder.c_str()))
        if (!name.starts_with(SaveFiles::ownPrefix) && name.find(".corrupt") == std::string::npos)
            keys.push_back(std::move(name));
    return keys;
}

bool SaveStore::Exists(std::string_view key) const {
    checkKey(key);
    if (_journal)
        if (std::optional<std::optional<Bytes>> known = _journal->pending(key)) return known->has_value();
    if (_files->status((_folder / std::string(key)).c_str(), true) == 0) return true;
    if (errno == ENOENT || errno == ENOTDIR) return false;
    failOs("look up", key, errno);
}

void SaveStore::Delete(std::string_view key) {
    checkKey(key);
    if (_journal) {
        _journal->stage(key, std::nullopt);
        return;
    }
    if (_files->unlink((_folder / std::string(key)).c_str()) != 0 && errno != ENOENT && errno != ENOTDIR)
        failOs("delete", key, errno);
    if (int error = SaveFiles::flushFolder(*_files, _folder)) failOs("delete", key, error);
}

template <class T>
void SaveStore::Hold(std::string_view key, const T& fallback, std::string reason) {
    checkKey(key);
    if (_journal) _journal->hold(key, SaveRecord::Encode(fallback), std::move(reason));
}

std::string SaveStore::Quarantine(std::string_view key) {
    checkKey(key);
    std::filesystem::path source = _folder / std::string(key);
    if (_files->status(source.c_str(), false) != 0) failOs("quarantine", key, errno);
    for (unsigned n = 1;; ++n) {
        std::string name = std::string(key) + ".corrupt" + (n > 1 ? "." + std::to_string(n) : "");
        std::filesystem::path target = _folder / name;
        // link() refuses to replace an existing name, which rename() would silently do.
        if (_files->link(source.c_str(), target.c_str()) == 0) {
            if (_files->unlink(source.c_str()) != 0) {
                int error = errno;
                _files->unlink(target.c_str());
                failOs("quarantine", key, error);
            }
            return name;
        }
        int error = errno;
        if (error == EEXIST) continue;
        // No hard links here (some file systems, or a directory under the key): check, then rename.
        if (error == EPERM || error == EOPNOTSUPP || error == EMLINK || error == ENOSYS) {
            if (_files->status(target.c_str(), false) == 0) continue;
            if (_files->rename(source.c_str(), target.c_str()) != 0) failOs("quarantine", key, errno);
            return name;
        }
        failOs("quarantine", key, error);
    }
}

template void SaveStore::Hold<std::int32_t>(std::string_view, const std::int32_t&, std::string);
template void SaveStore::Hold<float>(std::string_view, const float&, std::string);
template void SaveStore::Hold<std::string>(std::string_view, const std::string&, std::string);
template void SaveStore::Hold<StandingsMap>(std::string_view, const StandingsMap&, std::string);

template std::int32_t SaveStore::Load<std::int32_t>(std::string_view) const;
template float SaveStore::Load<float>(std::string_view) const;
template std::string SaveStore::Load<std::string>(std::string_view) const;
template StandingsMap SaveStore::Load<StandingsMap>(std::string_view) const;

}  // namespace dirtline
