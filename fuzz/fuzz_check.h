#pragma once
// A failed property stops the run like a crash does, so that libFuzzer keeps the input.

#include <cstdio>
#include <cstdlib>

#define FUZZ_CHECK(condition, what)                                                                    \
  do {                                                                                                 \
    if (!(condition)) {                                                                                \
      std::fprintf(stderr, "property failed: %s (%s:%d): %s\n", #condition, __FILE__, __LINE__, what); \
      std::abort();                                                                                    \
    }                                                                                                  \
  } while (false)
