/*
 * Takes an exclusive, non-waiting flock on a directory's descriptor and makes that descriptor the
 * lock: a move hands it over, -1 marks an object that holds nothing, and closing it lets the
 * folder go.
 */
#include "platform/core/FolderLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>
#include <utility>

namespace dirtline {

std::variant<FolderLock, FolderLock::Busy, FolderLock::Failed> FolderLock::take(const std::filesystem::path& folder) {
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error) return Failed{error.message()};
    // O_CLOEXEC keeps a program started through exec from inheriting the descriptor and with it
    // the lock.
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return Failed{std::generic_category().message(errno)};
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        // Read before close, which may overwrite errno.
        const int reason = errno;
        ::close(fd);
        if (reason == EWOULDBLOCK) return Busy{};
        return Failed{std::generic_category().message(reason)};
    }
    return FolderLock(fd);
}

FolderLock::FolderLock(FolderLock&& other) noexcept : _fd(std::exchange(other._fd, -1)) {}

FolderLock& FolderLock::operator=(FolderLock&& other) noexcept {
    if (this != &other) {
        if (_fd >= 0) ::close(_fd);
        _fd = std::exchange(other._fd, -1);
    }
    return *this;
}

FolderLock::~FolderLock() {
    if (_fd >= 0) ::close(_fd);
}

}  // namespace dirtline
