/*
 * Reads a whole save file into memory and replaces one so that a failed save leaves the earlier
 * contents in place. A save goes from a freshly named temporary file through write, optional fsync
 * and close to a rename; a failure on the way removes the new file and throws. The reading and
 * replacing steps throw SaveStoreError, while the flush helpers hand back an errno value for the
 * caller to judge. Temporary names carry the maker's process number, which is how a leftover is
 * later told from a save still running elsewhere.
 */
#include "profile/SaveFiles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <new>
#include <system_error>

#include "profile/SaveStoreError.h"

namespace dirtline {
namespace {

std::string osReason(int error) { return std::generic_category().message(error); }

// Creates `folder` and any missing parents; 0 or the error of the first step that failed.
int makeFolders(FileOps& ops, const std::filesystem::path& folder) {
    // An empty path ends the recursion for relative folders: for "a/b" with neither present, the
    // calls reach "", then create "a", then "a/b".
    if (folder.empty() || ops.status(folder.c_str(), true) == 0) return 0;
    std::filesystem::path parent = folder.parent_path();
    // The root is its own parent, so without this test the recursion would not end there.
    if (parent != folder)
        if (int error = makeFolders(ops, parent)) return error;
    // EEXIST counts as success because another process may create the folder between the status
    // check and this call.
    if (ops.mkdir(folder.c_str(), 0755) != 0 && errno != EEXIST) return errno;
    return 0;
}

// Gives names such as ".savestore-123-0.tmp". The atomic counter keeps threads of one process
// apart, and isInUse parses the number before the dash, so the two must change together.
std::filesystem::path tempPath(const std::filesystem::path& folder) {
    static std::atomic<unsigned> counter{0};
    return folder / (std::string(SaveFiles::ownPrefix) + std::to_string(::getpid()) + "-" +
                     std::to_string(counter++) + ".tmp");
}

}  // namespace

std::string SaveFiles::quoted(std::string_view key) {
    std::string out = "'";
    for (char c : key) {
        // Where char is signed, bytes from 0x80 up would be negative and pass for control bytes;
        // the cast keeps UTF-8 text unescaped. A newline comes out as \x0A.
        auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F) {
            char buffer[8];
            std::snprintf(buffer, sizeof buffer, "\\x%02X", static_cast<unsigned>(byte));
            out += buffer;
        } else {
            out += c;
        }
    }
    return out + "'";
}

void SaveFiles::failOs(std::string_view action, std::string_view what, int error) {
    throw SaveStoreError("Save store: cannot " + std::string(action) + " key " + quoted(what) + ": " + osReason(error),
                         SaveStoreError::Kind::Access);
}

std::optional<SaveFiles::Bytes> SaveFiles::read(FileOps& ops, const std::filesystem::path& file, std::string_view what,
                                                 bool missingIsFine, std::size_t cap) {
    int fd = ops.open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC, 0);
    if (fd < 0) {
        // Saved at once, since later calls may overwrite errno.
        int error = errno;
        if (missingIsFine && (error == ENOENT || error == ENOTDIR)) return std::nullopt;
        failOs("open", what, error);
    }
    struct CloseOnExit {
        FileOps& ops;
        int fd;
        ~CloseOnExit() { ops.close(fd); }
    } closer{ops, fd};
    struct ::stat info {};
    if (ops.fstat(fd, &info) != 0) failOs("look up", what, errno);
    if (!S_ISREG(info.st_mode))
        throw SaveStoreError("Save store: cannot read key " + quoted(what) + ": it is not a regular file",
                             SaveStoreError::Kind::Access);
    if (static_cast<std::uint64_t>(info.st_size) > cap)
        throw SaveStoreError("Save store: key " + quoted(what) + ": the file holds " + std::to_string(info.st_size) +
                             " bytes, more than the " + std::to_string(cap) + " a save can be");
    Bytes bytes;
    try {
        bytes.reserve(static_cast<std::size_t>(info.st_size));
        std::uint8_t chunk[8192];
        for (;;) {
            long got = ops.read(fd, chunk, sizeof chunk);
            if (got < 0) {
                if (errno == EINTR) continue;
                failOs("read", what, errno);
            }
            if (got == 0) break;
            // A file growing while it is read is still held to the cap.
            if (bytes.size() + static_cast<std::size_t>(got) > cap)
                throw SaveStoreError("Save store: key " + quoted(what) + ": the file grew past the " +
                                     std::to_string(cap) + " bytes a save can be");
            bytes.insert(bytes.end(), chunk, chunk + got);
        }
    } catch (const std::bad_alloc&) {
        // Reported as Access rather than Damage, so loadOrCreate leaves the file in place instead
        // of quarantining a value that may be whole.
        throw SaveStoreError("Save store: cannot read key " + quoted(what) + ": out of memory",
                             SaveStoreError::Kind::Access);
    }
    return bytes;
}

void SaveFiles::replace(FileOps& ops, const std::filesystem::path& folder, std::string_view name,
                        std::string_view what, const Bytes& bytes, bool flush, bool inPlaceWhenNew) {
    std::filesystem::path target = folder / std::string(name);
    std::filesystem::path temp;
    int fd = -1;
    bool createdFolder = false;
    if (inPlaceWhenNew) {
        // O_EXCL makes this succeed only if the call itself creates the file, so an existing value
        // is never truncated here. On failure the loop below takes the temporary route.
        fd = ops.open(target.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd >= 0) temp = target;
    }
    for (int attempt = 0; fd < 0; ++attempt) {
        temp = tempPath(folder);
        fd = ops.open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd >= 0) break;
        int error = errno;
        // The folder is created only after an open reports it missing, and only once; a second
        // ENOENT ends in failOs. A name already taken (EEXIST) just moves on to the next counter
        // value, within the attempt limit.
        if (error == ENOENT && !createdFolder) {
            if (int failed = makeFolders(ops, folder))
                throw SaveStoreError("Save store: cannot save key " + quoted(what) + ": cannot create folder " +
                                         folder.string() + ": " + osReason(failed),
                                     SaveStoreError::Kind::Access);
            createdFolder = true;
        } else if (error != EEXIST || attempt > 100) {
            failOs("save", what, error);
        }
    }

    // Takes the error by value, because close and unlink may change errno before it is reported.
    // The unlink also covers the in-place case, where temp is the target this call created.
    auto abandon = [&](int error) {
        if (fd >= 0) ops.close(fd);
        ops.unlink(temp.c_str());
        failOs("save", what, error);
    };
    std::size_t written = 0;
    // A write may take fewer bytes than asked, so each pass continues from the count already
    // written.
    while (written < bytes.size()) {
        long put = ops.write(fd, bytes.data() + written, bytes.size() - written);
        if (put < 0) {
            if (errno == EINTR) continue;
            abandon(errno);
        }
        // A write of zero bytes sets no errno and would repeat forever, so it is reported as a
        // full disk.
        if (put == 0) abandon(ENOSPC);
        written += static_cast<std::size_t>(put);
    }
    if (flush && ops.fsync(fd) != 0) abandon(errno);
    int closed = ops.close(fd);
    // Cleared before the check so that abandon does not close the descriptor twice; its number may
    // already belong to a file another thread opened.
    fd = -1;
    if (closed != 0) abandon(errno);
    // Both names lie in the same folder, so the rename stays on one file system and readers see
    // either the old file or the new one. The folder itself is not flushed here; that is
    // flushFolder's work.
    if (temp != target && ops.rename(temp.c_str(), target.c_str()) != 0) abandon(errno);
}

int SaveFiles::flushFolder(FileOps& ops, const std::filesystem::path& folder) {
    // An empty path means the current folder, but open would reject an empty string.
    int fd = ops.open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0);
    if (fd < 0) return errno;
    int result = ops.fsync(fd) == 0 ? 0 : errno;
    ops.close(fd);
    return result;
}

int SaveFiles::flushFile(FileOps& ops, const std::filesystem::path& file) {
    int fd = ops.open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC, 0);
    // A file that is gone has nothing to flush and counts as success, whereas flushFolder reports
    // a missing folder.
    if (fd < 0) return errno == ENOENT ? 0 : errno;
    int result = ops.fsync(fd) == 0 ? 0 : errno;
    ops.close(fd);
    return result;
}

bool SaveFiles::isTemporary(std::string_view name) {
    return name.starts_with(ownPrefix) && name.ends_with(".tmp");
}

bool SaveFiles::isInUse(std::string_view name) {
    if (!isTemporary(name)) return false;
    name.remove_prefix(ownPrefix.size());
    long pid = 0;
    std::size_t digits = 0;
    for (; digits < name.size() && digits < 10 && name[digits] >= '0' && name[digits] <= '9'; ++digits)
        pid = pid * 10 + (name[digits] - '0');
    // After the prefix, "123-4.tmp" gives 123 and stops at the dash; a name without that shape is
    // not in use. Zero is refused because kill would take it as the caller's own process group.
    if (digits == 0 || digits == name.size() || name[digits] != '-' || pid <= 0) return false;
    if (pid == ::getpid()) return false;  // a process of ours that died before us had this number
    // Signal 0 only asks whether the process exists; EPERM means it does, owned by someone else.
    return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM;
}

}  // namespace dirtline
