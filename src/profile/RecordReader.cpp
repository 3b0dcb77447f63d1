#include "profile/RecordReader.h"

#include "profile/SaveFiles.h"
#include "profile/SaveStoreError.h"

namespace dirtline {
namespace {

constexpr std::size_t kMaxVarintBytes = 5;

}  // namespace

void RecordReader::fail(std::size_t at, std::string_view expected, std::string_view found) const {
    throw SaveStoreError("Save store: key " + SaveFiles::quoted(key_) + ": invalid data at byte " + std::to_string(at) +
                         ": expected " + std::string(expected) + ", found " + std::string(found));
}

std::string RecordReader::shortfall() const {
    if (atEnd()) return "the end of the " + std::string(area_);
    return "only " + std::to_string(left()) + " bytes before the end of the " + std::string(area_);
}

std::uint8_t RecordReader::byte(std::string_view what) {
    if (atEnd()) fail(pos_, what, shortfall());
    return file_[pos_++];
}

void RecordReader::skip(std::size_t count, std::string_view what) {
    if (left() < count) fail(pos_, what, shortfall());
    pos_ += count;
}

std::uint32_t RecordReader::u32(std::string_view what) {
    if (left() < 4) fail(pos_, std::string(what) + " (4 bytes)", shortfall());
    std::uint32_t value = 0;
    for (int i = 0; i < 4; ++i) value |= static_cast<std::uint32_t>(file_[pos_ + i]) << (8 * i);
    pos_ += 4;
    return value;
}

std::uint64_t RecordReader::varint(std::string_view what) {
    std::size_t start = pos_;
    std::uint64_t value = 0;
    for (std::size_t i = 0;; ++i) {
        if (i == kMaxVarintBytes) fail(start, std::string(what) + " of at most 5 bytes", "a longer one");
        if (atEnd()) fail(pos_, std::string(what) + " (continued)", shortfall());
        std::uint8_t b = file_[pos_++];
        value |= static_cast<std::uint64_t>(b & 0x7F) << (7 * i);
        if ((b & 0x80) == 0) return value;
    }
}

std::string_view RecordReader::text(std::string_view what) {
    std::size_t start = pos_;
    if (atEnd()) fail(pos_, std::string(what) + " length", shortfall());
    std::uint64_t length = varint(std::string(what) + " length");
    if (length > left()) fail(start, std::string(what) + " of " + std::to_string(length) + " bytes", shortfall());
    std::string_view out(reinterpret_cast<const char*>(file_.data() + pos_), static_cast<std::size_t>(length));
    pos_ += static_cast<std::size_t>(length);
    return out;
}

}  // namespace dirtline
