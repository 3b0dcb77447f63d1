#pragma once
// An exclusive hold on a folder for as long as the object lives, so that two processes never write
// one save folder at once. The folder itself is locked (flock on the folder's own descriptor): no
// lock file to leave behind or to mistake for data, and the system drops the lock when the holder
// dies, so a crash leaves nothing to clear.
#include <filesystem>
#include <string>
#include <variant>

namespace dirtline {

class FolderLock {
public:
    // Why the lock was not taken: another process holds it, or the folder could not be opened.
    struct Busy {};
    struct Failed {
        std::string reason;
    };

    // Creates the folder when missing, then locks it without waiting.
    static std::variant<FolderLock, Busy, Failed> take(const std::filesystem::path& folder);

    FolderLock(FolderLock&& other) noexcept;
    FolderLock& operator=(FolderLock&& other) noexcept;
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;
    ~FolderLock();

private:
    explicit FolderLock(int fd) : _fd(fd) {}
    int _fd = -1;
};

}  // namespace dirtline
