#pragma once
// A check for a number option that says in words what it takes: the whole text a finite number
// (of `unit`, when not empty) from `low` to `high`, and a whole one when asked. CLI11's own range checks let "nan" and
// integers too large for their type through, and print their bounds as 300-digit decimals.
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <CLI/CLI.hpp>

namespace dirtline {

inline CLI::Validator numberCheck(long double low, long double high, const std::string& unit, bool whole) {
    auto bound = [](long double value) {
        char text[64];
        std::snprintf(text, sizeof text, value == std::floor(value) ? "%.0Lf" : "%Lg", value);
        return std::string(text);
    };
    const std::string expected = std::string("expected ") + (whole ? "a whole number" : "a finite number") +
                                 (unit.empty() ? "" : " of " + unit) + " from " + bound(low) + " to " + bound(high);
    return CLI::Validator(
        [=](std::string& text) -> std::string {
            const char* begin = text.c_str();
            const char* end = begin + text.size();
            long double value = 0;
            if (whole) {
                long long number = 0;
                std::from_chars_result read = std::from_chars(begin, end, number);
                value = static_cast<long double>(number);
                if (read.ec == std::errc::result_out_of_range && text.front() != '-') {
                    unsigned long long positive = 0;
                    read = std::from_chars(begin, end, positive);
                    value = static_cast<long double>(positive);
                }
                if (read.ec != std::errc() || read.ptr != end) return expected;
            } else {
                char* stop = nullptr;
                value = std::strtold(begin, &stop);
                if (text.empty() || stop != end || !std::isfinite(value)) return expected;
            }
            return value >= low && value <= high ? std::string() : expected;
        },
        "NUMBER");
}

}  // namespace dirtline
