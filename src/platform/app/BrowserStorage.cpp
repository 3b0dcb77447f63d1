#include "platform/app/BrowserStorage.h"

#include <emscripten.h>

namespace dirtline {
namespace {

// The page defines the store step (one at a time, queued while one runs); a page without one,
// such as a run under node, keeps the folder in memory only.
EM_JS(void, storeSaveFolder, (), {
    if (Module["dirtlineStoreSaves"]) Module["dirtlineStoreSaves"]();
});

}  // namespace

long BrowserStorage::write(int fd, const void* buffer, std::size_t size) {
    _changed = true;
    return FileOps::write(fd, buffer, size);
}

int BrowserStorage::rename(const char* from, const char* to) {
    _changed = true;
    return FileOps::rename(from, to);
}

int BrowserStorage::link(const char* from, const char* to) {
    _changed = true;
    return FileOps::link(from, to);
}

int BrowserStorage::unlink(const char* path) {
    _changed = true;
    return FileOps::unlink(path);
}

void BrowserStorage::flush() {
    if (!_changed) return;
    _changed = false;
    storeSaveFolder();
}

BrowserStorage& BrowserStorage::instance() {
    static BrowserStorage storage;
    return storage;
}

}  // namespace dirtline
