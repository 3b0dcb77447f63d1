// Save store: encoding, decoding and the file handling behind SaveStore.
//
// Decoding never trusts a length field. Every read goes through a Reader bounded by the end of the
// file (while walking records) or by the end of the record's body (while reading a value), and a
// count is checked against the bytes that are left before anything is sized from it, so a hostile
// or truncated file costs at most a few passes over its own bytes. Each invalid-data error names
// the key, the byte offset in the file, what was expected there and what was found.
//
// Saving keeps records with non-empty tags: the existing file is walked first (a file whose
// records do not walk cleanly up to the value fails the save and is left alone), and those records
// are appended unchanged after the new one. Load and save agree on what a valid file is: the walk
// stops at the first record with the empty tag, so bytes after it that are not records do not
// stop a load, and a save drops them (with a warning) instead of failing. The bytes go to the
// session's journal (SaveJournal), or on a bare folder to a temporary file that is flushed,
// renamed over the key's file, and made lasting by a flush of the folder. Assumes a POSIX file
// system, reached through FileOps so that tests can make any single call fail.
#include "profile/SaveStore.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <limits>
#include <optional>
#include <system_error>
#include <type_traits>
#include <utility>

#include "platform/core/BitCast.h"
#include "platform/core/Log.h"
#include "profile/SaveFiles.h"
#include "profile/SaveJournal.h"

namespace dirtline {
namespace {

constexpr std::uint8_t kRecordMarker = 0x7E;
constexpr std::uint8_t kTerminator = 0x7B;
constexpr std::uint8_t kTypeTagMarker = 0xFF;
constexpr std::uint8_t kMapKind = 0x52;
constexpr std::uint8_t kFirstKind = 0x51;
constexpr std::uint8_t kLastKind = 0x64;
constexpr std::uint32_t kIntTag = 0xE2A80856u;
constexpr std::uint32_t kFloatTag = 0x6E3ED76Bu;
constexpr std::uint32_t kTextTag = 0xFDE9F1EEu;
constexpr std::size_t kMaxVarintBytes = 5;
// Marker, empty tag, body length: the body of the record the game writes starts here.
constexpr std::size_t kBodyOffset = 6;
// The smallest map entry: an empty name (one length byte) and four bytes of points.
constexpr std::size_t kMinMapEntryBytes = 5;

using Bytes = std::vector<std::uint8_t>;
using View = std::span<const std::uint8_t>;

std::string hexByte(std::uint8_t value) {
    char buffer[8];
    std::snprintf(buffer, sizeof buffer, "0x%02X", static_cast<unsigned>(value));
    return buffer;
}

std::string hexWord(std::uint32_t value) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "0x%08X", static_cast<unsigned>(value));
    return buffer;
}

std::string quoted(std::string_view key) { return SaveFiles::quoted(key); }

[[noreturn]] void failOs(std::string_view action, std::string_view key, int error) {
    SaveFiles::failOs(action, key, error);
}

std::string typeName(std::uint32_t tag) {
    switch (tag) {
        case kIntTag: return "int";
        case kFloatTag: return "float";
        case kTextTag: return "text";
        default: return "unknown type " + hexWord(tag);
    }
}

void checkKey(std::string_view key) {
    constexpr std::string_view forbidden("/\\\0", 3);
    // Names beginning with the store's own prefix belong to its temporary files and journal.
    if (key.empty() || key == "." || key == ".." || key.starts_with(SaveFiles::ownPrefix) ||
        key.find_first_of(forbidden) != std::string_view::npos)
        throw SaveStoreError("Save store: refused key " + quoted(key) + ": a key must be a plain file name");
}

// ---- decoding ----

// A cursor over [begin, end) of a file; `area` names what `end` is, for messages.
class Reader {
public:
    Reader(View file, std::string_view key, std::size_t begin, std::size_t end, std::string_view area)
        : _file(file), _key(key), _pos(begin), _end(end), _area(area) {}

    std::size_t offset() const { return _pos; }
    std::size_t left() const { return _end - _pos; }
    bool atEnd() const { return _pos >= _end; }
    std::uint8_t peek() const { return _file[_pos]; }

    [[noreturn]] void fail(std::size_t at, std::string_view expected, std::string_view found) const {
        throw SaveStoreError("Save store: key " + quoted(_key) + ": invalid data at byte " + std::to_string(at) +
                             ": expected " + std::string(expected) + ", found " + std::string(found));
    }

    std::string shortfall() const {
        if (atEnd()) return "the end of the " + std::string(_area);
        return "only " + std::to_string(left()) + " bytes before the end of the " + std::string(_area);
    }

    std::uint8_t byte(std::string_view what) {
        if (atEnd()) fail(_pos, what, shortfall());
        return _file[_pos++];
    }

    void skip(std::size_t count, std::string_view what) {
        if (left() < count) fail(_pos, what, shortfall());
        _pos += count;
    }

    std::uint32_t u32(std::string_view what) {
        if (left() < 4) fail(_pos, std::string(what) + " (4 bytes)", shortfall());
        std::uint32_t value = 0;
        for (int i = 0; i < 4; ++i) value |= static_cast<std::uint32_t>(_file[_pos + i]) << (8 * i);
        _pos += 4;
        return value;
    }

    std::int32_t i32(std::string_view what) { return static_cast<std::int32_t>(u32(what)); }

    // Unsigned, seven bits a byte, least significant group first.
    std::uint64_t varint(std::string_view what) {
        std::size_t start = _pos;
        std::uint64_t value = 0;
        for (std::size_t i = 0;; ++i) {
            if (i == kMaxVarintBytes) fail(start, std::string(what) + " of at most 5 bytes", "a longer one");
            if (atEnd()) fail(_pos, std::string(what) + " (continued)", shortfall());
            std::uint8_t b = _file[_pos++];
            value |= static_cast<std::uint64_t>(b & 0x7F) << (7 * i);
            if ((b & 0x80) == 0) return value;
        }
    }

    std::string_view text(std::string_view what) {
        std::size_t start = _pos;
        if (atEnd()) fail(_pos, std::string(what) + " length", shortfall());
        std::uint64_t length = varint(std::string(what) + " length");
        if (length > left())
            fail(start, std::string(what) + " of " + std::to_string(length) + " bytes", shortfall());
        std::string_view out(reinterpret_cast<const char*>(_file.data() + _pos), static_cast<std::size_t>(length));
        _pos += static_cast<std::size_t>(length);
        return out;
    }

private:
    View _file;
    std::string_view _key;
    std::size_t _pos;
    std::size_t _end;
    std::string_view _area;
};

struct Record {
    std::size_t begin;      // the marker
    std::string_view tag;
    std::size_t bodyBegin;  // just after the body length
    std::size_t end;        // where the next record starts
};

// The record starting at `at`, or nothing when the file has no more records there.
std::optional<Record> recordAt(View file, std::string_view key, std::size_t at) {
    if (at >= file.size() || file[at] == 0x00) return std::nullopt;
    Reader reader(file, key, at, file.size(), "file");
    std::uint8_t marker = reader.byte("record marker");
    if (marker != kRecordMarker) reader.fail(at, "record marker 0x7E", hexByte(marker));
    std::string_view tag = reader.text("record tag");
    std::size_t lengthAt = reader.offset();
    std::int32_t length = reader.i32("body length");
    if (length < 0) reader.fail(lengthAt, "a body length of 0 or more", std::to_string(length));
    if (static_cast<std::size_t>(length) > reader.left())
        reader.fail(lengthAt, "a body length within the file (at most " + std::to_string(reader.left()) + ")",
                    std::to_string(length));
    return Record{at, tag, reader.offset(), reader.offset() + static_cast<std::size_t>(length)};
}

struct Header {
    std::optional<std::uint8_t> kind;
    std::uint32_t valueTag = 0;
    std::optional<std::uint32_t> keyTag;
};

Header readHeader(Reader& body) {
    while (!body.atEnd() && body.peek() == kTerminator) body.skip(1, "");
    std::size_t at = body.offset();
    std::uint8_t first = body.byte("a type header");
    Header header;
    if (first >= kFirstKind && first <= kLastKind) {
        header.kind = first;
        at = body.offset();
        std::uint8_t marker = body.byte("type-tag marker 0xFF after the collection kind");
        if (marker != kTypeTagMarker)
            body.fail(at, "type-tag marker 0xFF after the collection kind", hexByte(marker));
    } else if (first != kTypeTagMarker) {
        std::string found = hexByte(first);
        if (first == 0x79 || first == 0x7F) found += " (an enciphered body, which this game does not read)";
        body.fail(at, "a type header (0xFF, or a collection kind 0x51..0x64)", found);
    }
    header.valueTag = body.u32("value type tag");
    if (header.kind == kMapKind) header.keyTag = body.u32("map key type tag");
    return header;
}

// What each supported C++ type looks like in a header.
template <class T>
struct Shape;
template <>
struct Shape<std::int32_t> {
    static constexpr bool map = false;
    static constexpr std::uint32_t valueTag = kIntTag;
};
template <>
struct Shape<float> {
    static constexpr bool map = false;
    static constexpr std::uint32_t valueTag = kFloatTag;
};
template <>
struct Shape<std::string> {
    static constexpr bool map = false;
    static constexpr std::uint32_t valueTag = kTextTag;
};
template <>
struct Shape<std::string_view> : Shape<std::string> {};
template <>
struct Shape<StandingsMap> {
    static constexpr bool map = true;
    static constexpr std::uint32_t valueTag = kIntTag;
    static constexpr std::uint32_t keyTag = kTextTag;
};

template <class T>
void reportMismatch(const Header& header, std::string_view key) {
    std::string requestedShape = Shape<T>::map ? "a map" : "a single value";
    std::string differences;
    auto add = [&](const std::string& text) { differences += (differences.empty() ? "" : "; ") + text; };
    if (header.kind && *header.kind != kMapKind)
        add("stored as collection kind " + hexByte(*header.kind) + ", requested " + requestedShape);
    else if (header.kind.has_value() != Shape<T>::map)
        add(std::string(Shape<T>::map ? "stored as a single value" : "stored as a map") + ", requested " +
            requestedShape);
    if (header.valueTag != Shape<T>::valueTag)
        add("stored value type " + typeName(header.valueTag) + ", requested " + typeName(Shape<T>::valueTag));
    if constexpr (Shape<T>::map) {
        if (header.keyTag && *header.keyTag != Shape<T>::keyTag)
            add("stored map key type " + typeName(*header.keyTag) + ", requested " + typeName(Shape<T>::keyTag));
    }
    if (!differences.empty())
        Log::error("Save store: key " + quoted(key) + ": type mismatch: " + differences + "; decoding as requested");
}

template <class T>
T readValue(Reader& body) {
    if constexpr (std::is_same_v<T, std::int32_t>) {
        return body.i32("an int value");
    } else if constexpr (std::is_same_v<T, float>) {
        return bitCast<float>(body.u32("a float value"));
    } else if constexpr (std::is_same_v<T, std::string>) {
        return std::string(body.text("text"));
    } else {
        static_assert(std::is_same_v<T, StandingsMap>);
        body.skip(2, "two zero bytes before the entry count");
        std::size_t countAt = body.offset();
        std::int32_t count = body.i32("entry count");
        if (count < 0) body.fail(countAt, "an entry count of 0 or more", std::to_string(count));
        std::size_t room = body.left() / kMinMapEntryBytes;
        if (static_cast<std::size_t>(count) > room)
            body.fail(countAt,
                      "an entry count the record can hold (at most " + std::to_string(room) + " in its last " +
                          std::to_string(body.left()) + " bytes)",
                      std::to_string(count));
        StandingsMap map;
        for (std::int32_t i = 0; i < count; ++i) {
            std::string_view name = body.text("driver name");
            std::int32_t points = body.i32("points");
            map.set(name, points);
        }
        return map;
    }
}

// ---- encoding ----

void putU32(Bytes& out, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

void putText(Bytes& out, std::string_view text) {
    std::uint64_t length = text.size();
    do {
        auto group = static_cast<std::uint8_t>(length & 0x7F);
        length >>= 7;
        out.push_back(length ? static_cast<std::uint8_t>(group | 0x80) : group);
    } while (length);
    out.insert(out.end(), text.begin(), text.end());
}

template <class T>
Bytes encodeRecord(const T& value) {
    Bytes out{kRecordMarker, 0x00, 0, 0, 0, 0};
    if constexpr (Shape<T>::map) out.push_back(kMapKind);
    out.push_back(kTypeTagMarker);
    putU32(out, Shape<T>::valueTag);
    if constexpr (Shape<T>::map) putU32(out, Shape<T>::keyTag);

    if constexpr (std::is_same_v<T, std::int32_t>) {
        putU32(out, static_cast<std::uint32_t>(value));
    } else if constexpr (std::is_same_v<T, float>) {
        putU32(out, bitCast<std::uint32_t>(value));
    } else if constexpr (std::is_same_v<T, std::string> || std::is_same_v<T, std::string_view>) {
        putText(out, value);
    } else {
        out.push_back(0x00);
        out.push_back(0x00);
        if (value.size() > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max()))
            throw SaveStoreError("Save store: a map of " + std::to_string(value.size()) + " entries is too large");
        putU32(out, static_cast<std::uint32_t>(value.size()));
        for (const auto& [name, points] : value) {
            putText(out, name);
            putU32(out, static_cast<std::uint32_t>(points));
        }
    }
    out.push_back(kTerminator);

    std::size_t bodyLength = out.size() - kBodyOffset;
    if (bodyLength > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max()))
        throw SaveStoreError("Save store: a value of " + std::to_string(bodyLength) + " bytes is too large");
    for (int i = 0; i < 4; ++i) out[2 + i] = static_cast<std::uint8_t>(bodyLength >> (8 * i));
    return out;
}

// ---- files ----

// The new record followed by every record of `old` with another tag, in their old order. Bytes
// that do not walk after the empty-tag record are dropped: a load never looks at them either.
Bytes mergeRecords(View old, std::string_view key, Bytes record) {
    std::size_t at = 0;
    bool sawValue = false;
    for (;;) {
        std::optional<Record> r;
        try {
            r = recordAt(old, key, at);
        } catch (const SaveStoreError& e) {
            if (!sawValue) throw;
            Log::warning("Save store: key " + quoted(key) + ": " + std::to_string(old.size() - at) +
                         " bytes after its value are not records and are dropped (" + e.what() + ")");
            break;
        }
        if (!r) break;
        if (r->tag.empty()) sawValue = true;
        else record.insert(record.end(), old.begin() + r->begin, old.begin() + r->end);
        at = r->end;
    }
    return record;
}

}  // namespace

SaveStore::SaveStore(std::filesystem::path folder, FileOps& files) : _folder(std::move(folder)), _files(&files) {}

SaveStore::SaveStore(SaveJournal& journal) : _folder(journal.folder()), _files(&journal.files()), _journal(&journal) {}

const std::filesystem::path& SaveStore::folder() const { return _folder; }

std::optional<Bytes> SaveStore::current(std::string_view key, bool missingIsFine) const {
    if (_journal)
        if (std::optional<std::optional<Bytes>> known = _journal->pending(key)) {
            if (*known || missingIsFine) return *known;
            failOs("open", key, ENOENT);
        }
    return SaveFiles::read(*_files, _folder / std::string(key), key, missingIsFine);
}

void SaveStore::write(std::string_view key, Bytes record) {
    checkKey(key);
    if (std::optional<Bytes> old = current(key, true)) record = mergeRecords(*old, key, std::move(record));
    if (_journal) {
        _journal->stage(key, std::move(record));
        return;
    }
    SaveFiles::replace(*_files, _folder, key, key, record, true);
    if (int error = SaveFiles::flushFolder(*_files, _folder)) failOs("save", key, error);
}

void SaveStore::Save(std::int32_t value, std::string_view key) { write(key, encodeRecord(value)); }
void SaveStore::Save(float value, std::string_view key) { write(key, encodeRecord(value)); }
void SaveStore::Save(std::string_view text, std::string_view key) { write(key, encodeRecord(text)); }
void SaveStore::Save(const StandingsMap& map, std::string_view key) { write(key, encodeRecord(map)); }

template <class T>
T SaveStore::Load(std::string_view key) const {
    checkKey(key);
    Bytes bytes = *current(key, false);
    return Decode<T>(bytes, key);
}

bool SaveStore::Exists(std::string_view key) const {
    checkKey(key);
    if (_journal)
        if (std::optional<std::optional<Bytes>> known = _journal->pending(key)) return known->has_value();
    if (_files->status((_folder / std::string(key)).c_str(), true) == 0) return true;
    if (errno == ENOENT || errno == ENOTDIR) return false;
    failOs("look up", key, errno);
}

void SaveStore::Delete(std::string_view key) {
    checkKey(key);
    if (_journal) {
        _journal->stage(key, std::nullopt);
        return;
    }
    if (_files->unlink((_folder / std::string(key)).c_str()) != 0 && errno != ENOENT && errno != ENOTDIR)
        failOs("delete", key, errno);
    if (int error = SaveFiles::flushFolder(*_files, _folder)) failOs("delete", key, error);
}

template <class T>
void SaveStore::Hold(std::string_view key, const T& fallback, std::string reason) {
    checkKey(key);
    if (_journal) _journal->hold(key, encodeRecord(fallback), std::move(reason));
}

std::string SaveStore::Quarantine(std::string_view key) {
    checkKey(key);
    std::filesystem::path source = _folder / std::string(key);
    if (_files->status(source.c_str(), false) != 0) failOs("quarantine", key, errno);
    for (unsigned n = 1;; ++n) {
        std::string name = std::string(key) + ".corrupt" + (n > 1 ? "." + std::to_string(n) : "");
        std::filesystem::path target = _folder / name;
        // link() refuses to replace an existing name, which rename() would silently do.
        if (_files->link(source.c_str(), target.c_str()) == 0) {
            if (_files->unlink(source.c_str()) != 0) {
                int error = errno;
                _files->unlink(target.c_str());
                failOs("quarantine", key, error);
            }
            return name;
        }
        int error = errno;
        if (error == EEXIST) continue;
        // No hard links here (some file systems, or a directory under the key): check, then rename.
        if (error == EPERM || error == EOPNOTSUPP || error == EMLINK || error == ENOSYS) {
            if (_files->status(target.c_str(), false) == 0) continue;
            if (_files->rename(source.c_str(), target.c_str()) != 0) failOs("quarantine", key, errno);
            return name;
        }
        failOs("quarantine", key, error);
    }
}

template <class T>
T SaveStore::Decode(std::span<const std::uint8_t> file, std::string_view key) {
    std::optional<Record> found;
    std::size_t at = 0;
    while (std::optional<Record> record = recordAt(file, key, at)) {
        if (record->tag.empty()) {
            found = record;
            break;
        }
        at = record->end;
    }
    if (!found) {
        std::string message = "Save store: key " + quoted(key) + " holds no data";
        Log::error(message);
        throw SaveStoreError(message);
    }
    Reader body(file, key, found->bodyBegin, found->end, "record");
    Header header = readHeader(body);
    reportMismatch<T>(header, key);
    return readValue<T>(body);
}

template <class T>
std::vector<std::uint8_t> SaveStore::Encode(const T& value) {
    return encodeRecord(value);
}

template <class T>
std::vector<std::uint8_t> SaveStore::Replace(std::span<const std::uint8_t> old, const T& value, std::string_view key) {
    return mergeRecords(old, key, encodeRecord(value));
}

template void SaveStore::Hold<std::int32_t>(std::string_view, const std::int32_t&, std::string);
template void SaveStore::Hold<float>(std::string_view, const float&, std::string);
template void SaveStore::Hold<std::string>(std::string_view, const std::string&, std::string);
template void SaveStore::Hold<StandingsMap>(std::string_view, const StandingsMap&, std::string);

template std::int32_t SaveStore::Load<std::int32_t>(std::string_view) const;
template float SaveStore::Load<float>(std::string_view) const;
template std::string SaveStore::Load<std::string>(std::string_view) const;
template StandingsMap SaveStore::Load<StandingsMap>(std::string_view) const;

template std::int32_t SaveStore::Decode<std::int32_t>(std::span<const std::uint8_t>, std::string_view);
template float SaveStore::Decode<float>(std::span<const std::uint8_t>, std::string_view);
template std::string SaveStore::Decode<std::string>(std::span<const std::uint8_t>, std::string_view);
template StandingsMap SaveStore::Decode<StandingsMap>(std::span<const std::uint8_t>, std::string_view);

template std::vector<std::uint8_t> SaveStore::Encode<std::int32_t>(const std::int32_t&);
template std::vector<std::uint8_t> SaveStore::Encode<float>(const float&);
template std::vector<std::uint8_t> SaveStore::Encode<std::string>(const std::string&);
template std::vector<std::uint8_t> SaveStore::Encode<std::string_view>(const std::string_view&);
template std::vector<std::uint8_t> SaveStore::Encode<StandingsMap>(const StandingsMap&);

template std::vector<std::uint8_t> SaveStore::Replace<std::int32_t>(std::span<const std::uint8_t>, const std::int32_t&,
                                                                  std::string_view);
template std::vector<std::uint8_t> SaveStore::Replace<float>(std::span<const std::uint8_t>, const float&, std::string_view);
template std::vector<std::uint8_t> SaveStore::Replace<std::string>(std::span<const std::uint8_t>, const std::string&,
                                                                 std::string_view);
template std::vector<std::uint8_t> SaveStore::Replace<StandingsMap>(std::span<const std::uint8_t>, const StandingsMap&,
                                                                  std::string_view);

}  // namespace dirtline
