#pragma once
// One pool of memory for every thread of the process.

#include <cstdlib>  // any header of the C library defines __GLIBC__ under glibc
#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace vorkel {

// The threads beside the main one work on buffers the main one has made; the little
// they allocate comes from the one pool too, where it is used again, instead of from
// pools of their own that would each keep what they once held and add it to the
// process's memory. Called first thing in main.
inline void UseOneMemoryPool() {
#if defined(__GLIBC__)
  mallopt(M_ARENA_MAX, 1);
#endif
}

}  // namespace vorkel
