#pragma once
// Memory for what the study keeps of every judged stock and every pass on every day: tens of megabytes
// written a little at a time into some two hundred lists. Taken from the system in blocks of 2 MB that
// may be backed by large pages, the lists cost a few page faults rather than thousands.

#include <array>
#include <cstddef>
#include <memory>
#include <mutex>
#include <new>
#include <type_traits>
#include <vector>

namespace kestrova {

struct StudyBlock;  // the head of a block, at its start

// The blocks that lists take their room from, owned by whoever runs the studies and shared by every
// list taken from it, so that it lasts as long as the last of them. Emptied blocks are kept for the
// next study handed the same memory, so that its lists find their pages already there. Lists on
// several threads may take and give room at once.
class StudyMemory {
 public:
  StudyMemory() = default;
  ~StudyMemory();
  StudyMemory(const StudyMemory&) = delete;
  StudyMemory& operator=(const StudyMemory&) = delete;

  // Room for `bytes` in a block; a block is given back when all of its room is.
  void* Take(std::size_t bytes);
  void Give(void* memory);

 private:
  void Release(StudyBlock* block);
  StudyBlock* LargeBlock(std::size_t bytes);
  StudyBlock* NextBlock();

  std::mutex lock_;
  StudyBlock* current_ = nullptr;  // the block that new room is taken from
  // A few dozen emptied blocks of the usual size, and a few larger ones that held one long list each.
  std::array<StudyBlock*, 32> spare_{};
  std::size_t spareCount_ = 0;
  std::array<StudyBlock*, 4> spareLarge_{};
  std::size_t spareLargeCount_ = 0;
};

// An allocator of a study memory for standard containers, or of the heap when it has none.
template <typename T>
struct StudyAllocator {
  using value_type = T;
  // A list keeps the memory it was taken from when it is assigned or swapped.
  using propagate_on_container_copy_assignment = std::true_type;
  using propagate_on_container_move_assignment = std::true_type;
  using propagate_on_container_swap = std::true_type;

  StudyAllocator() = default;
  explicit StudyAllocator(std::shared_ptr<StudyMemory> memory) : memory(std::move(memory)) {}
  template <typename U>
  StudyAllocator(const StudyAllocator<U>& other) : memory(other.memory) {}

  T* allocate(std::size_t n) {
    if (n > static_cast<std::size_t>(-1) / sizeof(T)) throw std::bad_array_new_length();
    if (!memory) return std::allocator<T>().allocate(n);
    return static_cast<T*>(memory->Take(n * sizeof(T)));
  }
  void deallocate(T* room, std::size_t n) {
    if (memory) {
      memory->Give(room);
    } else {
      std::allocator<T>().deallocate(room, n);
    }
  }

  template <typename U>
  bool operator==(const StudyAllocator<U>& other) const {
    return memory == other.memory;
  }

  std::shared_ptr<StudyMemory> memory;
};

template <typename T>
using StudyList = std::vector<T, StudyAllocator<T>>;

}  // namespace kestrova
