#pragma once
// What goes wrong with a save: the bytes of a key's file (the record format) or the file itself.
#include <stdexcept>
#include <string>

namespace dirtline {

class SaveStoreError : public std::runtime_error {
public:
    // Damage: the bytes are not a save (invalid data, no value, too large). Access: the file could
    // not be reached or written (missing, permission, I/O, not a regular file, a full disk).
    // Deferred: the group reached the journal but a key file refused its bytes; nothing is lost,
    // and the next start writes the rest.
    enum class Kind { Damage, Access, Deferred };
    explicit SaveStoreError(const std::string& message, Kind kind = Kind::Damage)
        : std::runtime_error(message), _kind(kind) {}
    Kind kind() const { return _kind; }

private:
    Kind _kind;
};

}  // namespace dirtline
