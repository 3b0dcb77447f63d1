#pragma once
// The save folder of the browser build. The page keeps it in the browser's own storage and reads
// it back before the game starts; what the game writes lands in memory first. These file
// operations note every change the store makes (a write, a rename, a removal), and flush() hands
// the changes to the page at the end of the frame that made them: one store of the browser's
// storage for each group of saves, and none while nothing changed.
#include "platform/core/FileOps.h"

namespace dirtline {

class BrowserStorage : public FileOps {
public:
    long write(int fd, const void* buffer, std::size_t size) override;
    int rename(const char* from, const char* to) override;
    int link(const char* from, const char* to) override;
    int unlink(const char* path) override;

    // Asks the page to store the folder if anything changed since the last call.
    void flush();

    static BrowserStorage& instance();

private:
    bool _changed = false;
};

}  // namespace dirtline
