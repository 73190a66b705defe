#pragma once
// Memory for what the study keeps of every judged stock and every pass on every day: tens of megabytes
// written a little at a time into some two hundred lists. Taken from the system in blocks of 2 MB that
// may be backed by large pages, the lists cost a few page faults rather than thousands.

#include <cstddef>
#include <new>
#include <vector>

namespace kestrova {

// Room for `bytes` in a block of the study memory; a block is given back when all of its room is.
void* TakeStudyMemory(std::size_t bytes);
void GiveStudyMemory(void* memory);

// An allocator of the study memory for standard containers; all are alike.
template <typename T>
struct StudyAllocator {
  using value_type = T;

  StudyAllocator() = default;
  template <typename U>
  StudyAllocator(const StudyAllocator<U>&) {}

  T* allocate(std::size_t n) {
    if (n > static_cast<std::size_t>(-1) / sizeof(T)) throw std::bad_array_new_length();
    return static_cast<T*>(TakeStudyMemory(n * sizeof(T)));
  }
  void deallocate(T* memory, std::size_t) { GiveStudyMemory(memory); }

  template <typename U>
  bool operator==(const StudyAllocator<U>&) const {
    return true;
  }
};

template <typename T>
using StudyList = std::vector<T, StudyAllocator<T>>;

}  // namespace kestrova
