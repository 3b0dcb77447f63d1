// Save records: encoding, decoding and the walk over a file's records.
//
// Decoding never trusts a length field. Every read goes through a RecordReader bounded by the end
// of the file (while walking records) or by the end of the record's body (while reading a value),
// and a count is checked against the bytes that are left before anything is sized from it, so a
// hostile or truncated file costs at most a few passes over its own bytes.
//
// A save keeps records with non-empty tags: the existing file is walked first (a file whose
// records do not walk cleanly up to the value fails the save and is left alone), and those records
// are appended unchanged after the new one. Load and save agree on what a valid file is: the walk
// stops at the first record with the empty tag, so bytes after it that are not records do not
// stop a load, and a save drops them (with a warning) instead of failing.
#include "profile/SaveRecord.h"

#include <cstdio>
#include <limits>
#include <optional>
#include <string>
#include <type_traits>

#include "platform/core/BitCast.h"
#include "platform/core/Log.h"
#include "profile/RecordReader.h"
#include "profile/SaveFiles.h"
#include "profile/SaveStoreError.h"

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
// Marker, empty tag, body length: the body of the record the game writes starts here.
constexpr std::size_t kBodyOffset = 6;
// The smallest map entry: an empty name (one length byte) and four bytes of points.
constexpr std::size_t kMinMapEntryBytes = 5;

using Bytes = SaveRecord::Bytes;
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

std::string typeName(std::uint32_t tag) {
    switch (tag) {
        case kIntTag: return "int";
        case kFloatTag: return "float";
        case kTextTag: return "text";
        default: return "unknown type " + hexWord(tag);
    }
}

// ---- decoding ----

struct Record {
    std::size_t begin;      // the marker
    std::string_view tag;
    std::size_t bodyBegin;  // just after the body length
    std::size_t end;        // where the next record starts
};

// The record starting at `at`, or nothing when the file has no more records there.
std::optional<Record> recordAt(View file, std::string_view key, std::size_t at) {
    if (at >= file.size() || file[at] == 0x00) return std::nullopt;
    RecordReader reader(file, key, at, file.size(), "file");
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

Header readHeader(RecordReader& body) {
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
T readValue(RecordReader& body) {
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

}  // namespace

// The new record followed by every record of `old` with another tag, in their old order. Bytes
// that do not walk after the empty-tag record are dropped: a load never looks at them either.
Bytes SaveRecord::Replace(View old, Bytes record, std::string_view key) {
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

namespace {

// The body of the file's value record, past the walk over records with other tags.
RecordReader valueBody(View file, std::string_view key) {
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
    return RecordReader(file, key, found->bodyBegin, found->end, "record");
}

}  // namespace

template <class T>
T SaveRecord::Decode(std::span<const std::uint8_t> file, std::string_view key) {
    RecordReader body = valueBody(file, key);
    Header header = readHeader(body);
    reportMismatch<T>(header, key);
    return readValue<T>(body);
}

void SaveRecord::Check(std::span<const std::uint8_t> file, std::string_view key) {
    RecordReader body = valueBody(file, key);
    Header header = readHeader(body);
    if (header.kind == kMapKind && header.valueTag == kIntTag && header.keyTag == kTextTag)
        readValue<StandingsMap>(body);
    else if (header.kind)
        return;
    else if (header.valueTag == kIntTag)
        readValue<std::int32_t>(body);
    else if (header.valueTag == kFloatTag)
        readValue<float>(body);
    else if (header.valueTag == kTextTag)
        readValue<std::string>(body);
}

template <class T>
Bytes SaveRecord::Encode(const T& value) {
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

template Bytes SaveRecord::Encode<std::int32_t>(const std::int32_t&);
template Bytes SaveRecord::Encode<float>(const float&);
template Bytes SaveRecord::Encode<std::string>(const std::string&);
template Bytes SaveRecord::Encode<std::string_view>(const std::string_view&);
template Bytes SaveRecord::Encode<StandingsMap>(const StandingsMap&);

template std::int32_t SaveRecord::Decode<std::int32_t>(View, std::string_view);
template float SaveRecord::Decode<float>(View, std::string_view);
template std::string SaveRecord::Decode<std::string>(View, std::string_view);
template StandingsMap SaveRecord::Decode<StandingsMap>(View, std::string_view);

}  // namespace dirtline
