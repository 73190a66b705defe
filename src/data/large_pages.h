#pragma once
// Memory taken from the system in whole 2 MB pages where it allows them: a region written a little at
// a time then costs a page fault per 2 MB instead of one per 4 KB.

#include <cstddef>

namespace kestrova {

constexpr std::size_t kLargePageBytes = std::size_t{2} << 20;

// `bytes` rounded up to a whole number of `step`.
constexpr std::size_t RoundUp(std::size_t bytes, std::size_t step) { return (bytes + step - 1) / step * step; }

// A region of `bytes` rounded up to whole large pages, aligned to a large page, zeroed; throws
// std::bad_alloc when the system has none.
void* MapLargePages(std::size_t bytes);
// Gives back a region that MapLargePages gave for `bytes`.
void UnmapLargePages(void* region, std::size_t bytes);

}  // namespace kestrova
