#include "base/Memory.h"

#include <cstdlib>  // defines __GLIBC__ on glibc

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace base {

namespace {
constexpr int kOwnMappingFrom = 128 * 1024;
constexpr int kTrimFrom = 128 * 1024;
}  // namespace

void limitRetainedMemory() {
#if defined(__GLIBC__)
  mallopt(M_ARENA_MAX, 1);
  mallopt(M_MMAP_THRESHOLD, kOwnMappingFrom);
  mallopt(M_TRIM_THRESHOLD, kTrimFrom);
#endif
}

}  // namespace base
