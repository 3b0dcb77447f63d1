#pragma once
// The plain file operations under the save store. The default forwards each call to POSIX; a test
// derives from it to make chosen calls fail (a full disk, a read-only folder) without root, a
// special file system or a real disk filling up. Each call returns what its POSIX namesake
// returns and leaves errno set when it fails.
#include <sys/stat.h>

#include <cstddef>
#include <string>
#include <vector>

namespace dirtline {

class FileOps {
public:
    virtual ~FileOps() = default;

    virtual int open(const char* path, int flags, unsigned mode);
    virtual long read(int fd, void* buffer, std::size_t size);
    virtual long write(int fd, const void* buffer, std::size_t size);
    virtual int fsync(int fd);
    virtual int close(int fd);
    virtual int rename(const char* from, const char* to);
    virtual int link(const char* from, const char* to);
    virtual int unlink(const char* path);
    virtual int mkdir(const char* path, unsigned mode);
    // 0 when something exists at `path`, else -1; a final symbolic link is followed when asked.
    virtual int status(const char* path, bool followLinks);
    virtual int fstat(int fd, struct ::stat* info);
    // The names in `folder` ("." and ".." left out); empty when it cannot be read.
    virtual std::vector<std::string> list(const char* folder);

    // Called each time a group of saves has reached the disk in `folder` (and after the store
    // tidied the folder at the start of a session). Nothing to do on a plain file system; a build
    // whose files live in memory copies the folder to lasting storage here.
    virtual void saved(const char* folder);

    // The real file system; lives as long as the program.
    static FileOps& system();
};

}  // namespace dirtline
