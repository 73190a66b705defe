#pragma once
// Storage for the rows of millions of stock-days: the blocks of the rows' deques are cut from large
// regions that are freed together, so reading a history costs a few hundred allocations instead of
// one per sixteen rows, and the regions may be backed by large pages.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace kestrova {

class RowArena {
 public:
  RowArena() = default;
  ~RowArena();
  RowArena(const RowArena&) = delete;
  RowArena& operator=(const RowArena&) = delete;

  void* Allocate(std::size_t bytes, std::size_t alignment);

 private:
  std::vector<void*> regions_;
  char* next_ = nullptr;
  std::size_t left_ = 0;
};

// Hands a container's memory out of a RowArena; what the container gives back is reused only
// when the arena goes.
template <typename T>
class ArenaAllocator {
 public:
  using value_type = T;
  explicit ArenaAllocator(RowArena* arena) : arena_(arena) {}
  template <typename U>
  ArenaAllocator(const ArenaAllocator<U>& other) : arena_(other.arena()) {}

  T* allocate(std::size_t n) { return static_cast<T*>(arena_->Allocate(n * sizeof(T), alignof(T))); }
  void deallocate(T*, std::size_t) {}
  RowArena* arena() const { return arena_; }
  template <typename U>
  bool operator==(const ArenaAllocator<U>& other) const { return arena_ == other.arena(); }

 private:
  RowArena* arena_;
};

}  // namespace kestrova
