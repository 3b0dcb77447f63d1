#pragma once
// Programmer errors, as opposed to bad data: a broken invariant of the code itself stops a debug
// build at once, naming the place; release builds compile the check away. Bad data (a scene file,
// a store file, a command line) is never asserted on: it is logged with what and where, and the
// game goes on.
#include <cstdio>
#include <cstdlib>

#ifdef NDEBUG
#define DIRTLINE_ASSERT(condition, message) ((void)0)
#else
#define DIRTLINE_ASSERT(condition, message)                                                            \
    ((condition) ? (void)0                                                                              \
                 : (std::fprintf(stderr, "%s:%d: assertion failed: %s (%s)\n", __FILE__, __LINE__, message, \
                                 #condition),                                                           \
                    std::abort()))
#endif
