#pragma once
// std::bit_cast under a name every standard library of ours has: the browser build's lacks the
// library function, while its compiler (like ours) has the built-in the library calls.
#include <type_traits>

namespace dirtline {

template <class To, class From>
constexpr To bitCast(const From& from) noexcept {
    static_assert(sizeof(To) == sizeof(From), "bitCast needs two types of one size");
    static_assert(std::is_trivially_copyable_v<To> && std::is_trivially_copyable_v<From>);
    return __builtin_bit_cast(To, from);
}

}  // namespace dirtline
