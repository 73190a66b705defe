/*
 * Hands out aligned blocks by bumping a pointer through regions aligned to 2 MiB. A request that
 * does not fit abandons the rest of the current region, and the destructor frees all regions
 * together.
 */
#include "importing/row_arena.h"

#include <sys/mman.h>

#include <cstdlib>
#include <new>

namespace kestrova {

namespace {

constexpr std::size_t kLargePage = std::size_t{2} << 20;
constexpr std::size_t kRegion = 4 * kLargePage;

}  // namespace

RowArena::~RowArena() {
  for (void* region : regions_) std::free(region);
}

void* RowArena::Allocate(std::size_t bytes, std::size_t alignment) {
  std::size_t skip = (alignment - reinterpret_cast<std::uintptr_t>(next_) % alignment) % alignment;
  if (skip + bytes > left_) {
    // Rounds up to whole 8 MiB regions: 100 bytes get 8 MiB, and 9 MiB get 16 MiB.
    std::size_t size = (bytes + kRegion - 1) / kRegion * kRegion;
    void* region = std::aligned_alloc(kLargePage, size);
    if (!region) throw std::bad_alloc();
    ::madvise(region, size, MADV_HUGEPAGE);  // fewer page faults; a hint the system may ignore
    regions_.push_back(region);
    next_ = static_cast<char*>(region);
    left_ = size;
    skip = 0;
  }
  void* block = next_ + skip;
  next_ += skip + bytes;
  left_ -= skip + bytes;
  return block;
}

}  // namespace kestrova
