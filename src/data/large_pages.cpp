#include "data/large_pages.h"

#include <sys/mman.h>

#include <cstdint>
#include <new>

namespace kestrova {

// One large page more than needed is mapped, so that an aligned region lies within; the rest is
// given back at once.
void* MapLargePages(std::size_t bytes) {
  std::size_t size = RoundUp(bytes, kLargePageBytes);
  void* area = mmap(nullptr, size + kLargePageBytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (area == MAP_FAILED) throw std::bad_alloc();
  auto start = reinterpret_cast<std::uintptr_t>(area);
  std::uintptr_t aligned = RoundUp(start, kLargePageBytes);
  if (aligned > start) munmap(area, aligned - start);
  if (std::size_t after = start + kLargePageBytes - aligned) munmap(reinterpret_cast<void*>(aligned + size), after);
  madvise(reinterpret_cast<void*>(aligned), size, MADV_HUGEPAGE);
  return reinterpret_cast<void*>(aligned);
}

void UnmapLargePages(void* region, std::size_t bytes) { munmap(region, RoundUp(bytes, kLargePageBytes)); }

}  // namespace kestrova
