#pragma once
// A bounds-checked cursor over part of a save file's bytes: [begin, end), where `end` is the end of
// the file (while walking records) or of one record's body (while reading its value). Nothing is
// read past `end`; every shortfall throws SaveStoreError naming the key, the byte offset in the
// file, what was expected there and what was found.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace dirtline {

class RecordReader {
public:
    // `area` names what `end` is ("file", "record"), for messages.
    RecordReader(std::span<const std::uint8_t> file, std::string_view key, std::size_t begin, std::size_t end,
                 std::string_view area)
        : _file(file), _key(key), _pos(begin), _end(end), _area(area) {}

    std::size_t offset() const { return _pos; }
    std::size_t left() const { return _end - _pos; }
    bool atEnd() const { return _pos >= _end; }
    std::uint8_t peek() const { return _file[_pos]; }

    [[noreturn]] void fail(std::size_t at, std::string_view expected, std::string_view found) const;
    // What stands where a read came up short: "the end of the <area>" or how few bytes are left.
    std::string shortfall() const;

    std::uint8_t byte(std::string_view what);
    void skip(std::size_t count, std::string_view what);
    // Little-endian.
    std::uint32_t u32(std::string_view what);
    std::int32_t i32(std::string_view what) { return static_cast<std::int32_t>(u32(what)); }
    // Unsigned, seven bits a byte, least significant group first, at most five bytes.
    std::uint64_t varint(std::string_view what);
    // A varint length and that many bytes, viewed in place.
    std::string_view text(std::string_view what);

private:
    std::span<const std::uint8_t> _file;
    std::string_view _key;
    std::size_t _pos;
    std::size_t _end;
    std::string_view _area;
};

}  // namespace dirtline
