#include "util/HeapArenas.h"

#include <cstdlib>  // names the C library (__GLIBC__)
#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace {

// The interface thread's arena and one for every other thread: the pool's decodes and the
// renderer seldom allocate at the same moment as the interface thread, and when they do they
// wait for one lock, not for a heap of their own each.
constexpr int arenas = 2;

}  // namespace

void boundHeapArenas() {
#if defined(__GLIBC__)
    mallopt(M_ARENA_MAX, arenas);
#endif
}
