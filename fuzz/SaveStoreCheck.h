#pragma once
// What the save store's decoder must do with any file: answer with a value or a SaveStoreError,
// never anything else. Shared by the fuzz target and by the test that replays the corpus and the
// past crashes in the normal build.
//
// Beyond "no crash, no hang" (the sanitizers and the fuzzer's limits watch those), a value that
// decodes must survive a round trip: encoding it and decoding that gives the same value, and a
// save over the file (which keeps records with other tags) must load back as the saved value.
#include <cstdint>
#include <span>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/core/BitCast.h"
#include "platform/core/Log.h"
#include "profile/SaveRecord.h"
#include "profile/SaveStoreError.h"

namespace dirtline::fuzz {

template <class T>
bool sameValue(const T& a, const T& b) {
    if constexpr (std::is_same_v<T, float>)
        return bitCast<std::uint32_t>(a) == bitCast<std::uint32_t>(b);
    else
        return a == b;
}

template <class T>
std::string checkAs(std::span<const std::uint8_t> file, const char* type) {
    T value;
    try {
        value = SaveRecord::Decode<T>(file, "Fuzz");
    } catch (const SaveStoreError&) {
        return {};
    }
    std::vector<std::uint8_t> encoded = SaveRecord::Encode<T>(value);
    if (!sameValue(SaveRecord::Decode<T>(encoded, "Fuzz"), value))
        return std::string("a decoded ") + type + " does not survive encoding and decoding";
    // The file decoded, so its records up to the value walk; a save still walks them all and may
    // refuse a damaged record further on, which is a proper answer too.
    std::vector<std::uint8_t> saved;
    try {
        saved = SaveRecord::Replace(file, SaveRecord::Encode(value), "Fuzz");
    } catch (const SaveStoreError&) {
        return {};
    }
    if (!sameValue(SaveRecord::Decode<T>(saved, "Fuzz"), value))
        return std::string("a ") + type + " saved over the file does not load back";
    return {};
}

// Empty when the decoder behaved; otherwise what went wrong. Anything thrown but SaveStoreError
// escapes to the caller, which is a finding as well.
inline std::string checkFile(std::span<const std::uint8_t> file) {
    std::string problem;
    for (std::string found : {checkAs<std::int32_t>(file, "int"), checkAs<float>(file, "float"),
                              checkAs<std::string>(file, "text"), checkAs<StandingsMap>(file, "map")})
        if (problem.empty()) problem = found;
    // Type mismatches and "no data" are logged; keep the log from growing over millions of inputs.
    Log::clear();
    return problem;
}

}  // namespace dirtline::fuzz
