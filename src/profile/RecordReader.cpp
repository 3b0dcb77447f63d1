/*
 * Decodes save bytes by moving one cursor forward. Each read checks the bytes left before it
 * touches them, and a shortfall goes through fail, which throws, so no caller sees a partial
 * value.
 */
#include "profile/RecordReader.h"

#include "profile/SaveFiles.h"
#include "profile/SaveStoreError.h"

namespace dirtline {
namespace {

// Five groups of seven bits give 35, enough for any 32-bit value.
constexpr std::size_t kMaxVarintBytes = 5;

}  // namespace

void RecordReader::fail(std::size_t at, std::string_view expected, std::string_view found) const {
    throw SaveStoreError("Save store: key " + SaveFiles::quoted(_key) + ": invalid data at byte " + std::to_string(at) +
                         ": expected " + std::string(expected) + ", found " + std::string(found));
}

std::string RecordReader::shortfall() const {
    if (atEnd()) return "the end of the " + std::string(_area);
    return "only " + std::to_string(left()) + " bytes before the end of the " + std::string(_area);
}

std::uint8_t RecordReader::byte(std::string_view what) {
    if (atEnd()) fail(_pos, what, shortfall());
    return _file[_pos++];
}

void RecordReader::skip(std::size_t count, std::string_view what) {
    // Comparing with what is left avoids the overflow that adding a huge count to _pos could
    // cause.
    if (left() < count) fail(_pos, what, shortfall());
    _pos += count;
}

std::uint32_t RecordReader::u32(std::string_view what) {
    if (left() < 4) fail(_pos, std::string(what) + " (4 bytes)", shortfall());
    std::uint32_t value = 0;
    for (int i = 0; i < 4; ++i) value |= static_cast<std::uint32_t>(_file[_pos + i]) << (8 * i);
    _pos += 4;
    return value;
}

std::uint64_t RecordReader::varint(std::string_view what) {
    std::size_t start = _pos;
    std::uint64_t value = 0;
    for (std::size_t i = 0;; ++i) {
        if (i == kMaxVarintBytes) fail(start, std::string(what) + " of at most 5 bytes", "a longer one");
        if (atEnd()) fail(_pos, std::string(what) + " (continued)", shortfall());
        std::uint8_t b = _file[_pos++];
        // The low seven bits are data and the top bit means more follow: AC 02 gives 0x2C + (2 <<
        // 7) = 300.
        value |= static_cast<std::uint64_t>(b & 0x7F) << (7 * i);
        if ((b & 0x80) == 0) return value;
    }
}

std::string_view RecordReader::text(std::string_view what) {
    std::size_t start = _pos;
    if (atEnd()) fail(_pos, std::string(what) + " length", shortfall());
    std::uint64_t length = varint(std::string(what) + " length");
    // Checked in 64 bits, before the cast. The error points at the length's first byte, since
    // varint has already moved the cursor.
    if (length > left()) fail(start, std::string(what) + " of " + std::to_string(length) + " bytes", shortfall());
    // The view points into the file's bytes, so it must not outlive them.
    std::string_view out(reinterpret_cast<const char*>(_file.data() + _pos), static_cast<std::size_t>(length));
    _pos += static_cast<std::size_t>(length);
    return out;
}

}  // namespace dirtline
