#pragma once
// A disk that fills up when a test says so: from then on every write fails as on a full disk.
#include <cerrno>

#include "platform/core/FileOps.h"

namespace dirtline::test {

class FillingDisk : public FileOps {
public:
    bool full = false;
    long write(int fd, const void* buffer, std::size_t size) override {
        if (!full) return FileOps::write(fd, buffer, size);
        errno = ENOSPC;
        return -1;
    }
};

}  // namespace dirtline::test
