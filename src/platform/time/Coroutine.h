#pragma once
// The coroutine library types under one name. Older standard libraries (the browser build's among
// them) offer them only in <experimental/coroutine>, which the compiler of that build accepts for
// C++20 coroutines.
#if __has_include(<coroutine>)
#include <coroutine>
namespace dirtline::coro {
using std::coroutine_handle;
using std::suspend_always;
}  // namespace dirtline::coro
#else
#include <experimental/coroutine>
namespace dirtline::coro {
using std::experimental::coroutine_handle;
using std::experimental::suspend_always;
}  // namespace dirtline::coro
#endif
