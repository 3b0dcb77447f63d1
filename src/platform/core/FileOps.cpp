/*
 * Passes file operations straight to the operating system and hands back the results of the
 * underlying calls. Listing gathers a folder's names into a vector, and the status check keeps
 * only the return code. The class holds no data, so one shared instance can serve all callers.
 */
#include "platform/core/FileOps.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>

namespace dirtline {

int FileOps::open(const char* path, int flags, unsigned mode) { return ::open(path, flags, static_cast<mode_t>(mode)); }
long FileOps::read(int fd, void* buffer, std::size_t size) { return ::read(fd, buffer, size); }
long FileOps::write(int fd, const void* buffer, std::size_t size) { return ::write(fd, buffer, size); }
int FileOps::fsync(int fd) { return ::fsync(fd); }
int FileOps::close(int fd) { return ::close(fd); }
int FileOps::rename(const char* from, const char* to) { return std::rename(from, to); }
int FileOps::link(const char* from, const char* to) { return ::link(from, to); }
int FileOps::unlink(const char* path) { return ::unlink(path); }
int FileOps::mkdir(const char* path, unsigned mode) { return ::mkdir(path, static_cast<mode_t>(mode)); }

int FileOps::status(const char* path, bool followLinks) {
    struct stat info;
    // The two differ for a link whose target is gone: stat gives -1, lstat 0.
    return followLinks ? ::stat(path, &info) : ::lstat(path, &info);
}

int FileOps::fstat(int fd, struct ::stat* info) { return ::fstat(fd, info); }

std::vector<std::string> FileOps::list(const char* folder) {
    std::vector<std::string> names;
    DIR* dir = ::opendir(folder);
    if (!dir) return names;
    while (dirent* entry = ::readdir(dir)) {
        // The name is copied because the next readdir may overwrite the entry. Names keep the
        // order the system yields, unsorted.
        std::string name = entry->d_name;
        if (name != "." && name != "..") names.push_back(std::move(name));
    }
    ::closedir(dir);
    return names;
}

void FileOps::saved(const char*) {}

FileOps& FileOps::system() {
    // Built on the first call, once even if several threads arrive together.
    static FileOps files;
    return files;
}

}  // namespace dirtline
