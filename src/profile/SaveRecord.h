#pragma once
// The bytes of one key's file: how a value is encoded, found and decoded, with no disk involved.
//
// A file is a sequence of tagged records; the game writes one record with the empty tag and
// keeps any records with other tags it finds (they are copied unchanged behind the new record).
// A record is: marker 0x7E, tag (text), signed 32-bit body length, then the body: a type header
// (optional collection kind 0x52 for a map, 0xFF, value type tag, map key type tag), the value,
// and the terminator 0x7B. Integers are little-endian; text is a varint length and UTF-8 bytes.
// Value types: std::int32_t, float, std::string (also encoded from std::string_view) and
// StandingsMap.
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "profile/StandingsMap.h"

namespace dirtline {

class SaveRecord {
public:
    using Bytes = std::vector<std::uint8_t>;

    // One record with the empty tag. Throws SaveStoreError for a value too large for its length
    // fields.
    template <class T>
    static Bytes Encode(const T& value);
    // Decodes a whole file's bytes. Bounds-checked throughout; throws SaveStoreError on invalid
    // data. Logs (Log::error) when the file holds no value for the empty tag, and when the stored
    // type differs from T (the value is then decoded as T anyway).
    template <class T>
    static T Decode(std::span<const std::uint8_t> file, std::string_view key);
    // Whether a file decodes as the type its own header names, for a key whose type the caller
    // does not know (a key read late, checked at boot). Throws SaveStoreError as Decode does; an
    // unknown type tag passes once its header reads.
    static void Check(std::span<const std::uint8_t> file, std::string_view key);
    // The bytes a save of `record` (from Encode) writes over a file holding `old` (empty when there
    // is no file): the record, then the old records with other tags. Throws SaveStoreError when
    // `old` does not walk cleanly up to its value, as a save over it does.
    static Bytes Replace(std::span<const std::uint8_t> old, Bytes record, std::string_view key);
};

}  // namespace dirtline
