/*
 * Applies the start-up limits described in Memory.h: the global Qt pool is capped at the smaller
 * of the ideal thread count and four, and on glibc alone the arena count and the mmap and trim
 * thresholds are set.
 */
#include "base/Memory.h"

#include <QThread>
#include <QThreadPool>

#include <algorithm>
#include <cstdlib>  // defines __GLIBC__ on glibc

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace base {

namespace {
constexpr int kOwnMappingFrom = 128 * 1024;
constexpr int kTrimFrom = 128 * 1024;
constexpr int kBackgroundThreads = 4;
}  // namespace

void limitRetainedMemory() {
  // For example, an eight-core machine gets four pool threads and a two-core one keeps two.
  QThreadPool::globalInstance()->setMaxThreadCount(std::min(QThread::idealThreadCount(), kBackgroundThreads));
#if defined(__GLIBC__)
  mallopt(M_ARENA_MAX, 1);
  mallopt(M_MMAP_THRESHOLD, kOwnMappingFrom);
  mallopt(M_TRIM_THRESHOLD, kTrimFrom);
#endif
}

}  // namespace base
