#pragma once
// The file steps under the save store and its journal: reading a whole file without trusting it,
// and replacing a file through a temporary file and a rename. Every call goes through FileOps, so
// tests can fail any one of them. Errors are SaveStoreError naming `what` (a key, or the journal).
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/FileOps.h"

namespace dirtline {

class SaveFiles {
public:
    using Bytes = std::vector<std::uint8_t>;

    // No key file the game writes comes near this; anything larger is not one of ours.
    static constexpr std::size_t maxKeyBytes = 1u << 20;
    // The names of files the store keeps for itself begin with this; no key may.
    static constexpr std::string_view ownPrefix = ".savestore-";

    // The whole file, or nothing when it does not exist and `missingIsFine`. Opens without
    // blocking and refuses anything that is not a regular file (a FIFO, a device, a folder);
    // a file over `cap` bytes is damage, not something to read into memory.
    static std::optional<Bytes> read(FileOps& ops, const std::filesystem::path& file, std::string_view what,
                                     bool missingIsFine, std::size_t cap = maxKeyBytes);
    // Writes `bytes` to a new temporary file in `folder` (created when missing) and renames it over
    // `name`. With `flush` the temporary file reaches the disk before the rename. With `inPlaceWhenNew`
    // a file that does not exist yet is written under its own name, one step fewer: only for a
    // caller that can mend a file cut short (the journal can).
    static void replace(FileOps& ops, const std::filesystem::path& folder, std::string_view name,
                        std::string_view what, const Bytes& bytes, bool flush, bool inPlaceWhenNew = false);
    // fsync of a folder, or of a file opened for reading; 0 or the error.
    static int flushFolder(FileOps& ops, const std::filesystem::path& folder);
    static int flushFile(FileOps& ops, const std::filesystem::path& file);
    // Whether `name` is a temporary file of a save (every temporary name the store makes).
    static bool isTemporary(std::string_view name);
    // Whether the temporary file `name` may belong to a save in progress: its maker (the process
    // number in the name) is another process that is still alive.
    static bool isInUse(std::string_view name);

    // "Save store: cannot <action> key '<what>': <reason>", as an access error.
    [[noreturn]] static void failOs(std::string_view action, std::string_view what, int error);
    // The key as it goes into messages: quoted, control bytes escaped.
    static std::string quoted(std::string_view key);
};

}  // namespace dirtline
