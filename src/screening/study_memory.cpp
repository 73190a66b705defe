#include "screening/study_memory.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <mutex>

#include "data/large_pages.h"

namespace kestrova {

namespace {

constexpr std::size_t kBlockBytes = kLargePageBytes;

// The head of a block, at its start, which is aligned to the block size: any room handed out lies in
// the block's first kBlockBytes, so rounding an address down finds its head.
struct BlockHead {
  std::size_t mapped;  // bytes mapped from the head on
  std::size_t used;    // bytes handed out from the head on, the head included
  std::size_t taken;   // pieces of room not yet given back
};

constexpr std::size_t kHeadBytes = (sizeof(BlockHead) + alignof(std::max_align_t) - 1) / alignof(std::max_align_t) *
                                   alignof(std::max_align_t);

BlockHead* HeadOf(void* memory) {
  return reinterpret_cast<BlockHead*>(reinterpret_cast<std::uintptr_t>(memory) / kBlockBytes * kBlockBytes);
}

// A block of at least `bytes`, aligned to kBlockBytes, that the system may back with large pages.
BlockHead* MapBlock(std::size_t bytes) {
  std::size_t mapped = RoundUp(bytes, kBlockBytes);
  return new (MapLargePages(mapped)) BlockHead{mapped, kHeadBytes, 0};
}

std::mutex blockLock;
BlockHead* current = nullptr;  // the block that new room is taken from
// Emptied blocks, kept for the next study so that its lists find their pages already there: a few
// dozen of the usual size, and a few larger ones that held one long list each. Plain storage, so
// that lists freed at the program's end still find it.
std::array<BlockHead*, 32> spare;
std::size_t spareCount = 0;
std::array<BlockHead*, 4> spareLarge;
std::size_t spareLargeCount = 0;

void Release(BlockHead* head) {
  if (head->mapped == kBlockBytes && spareCount < spare.size()) {
    spare[spareCount++] = head;
  } else if (head->mapped > kBlockBytes && spareLargeCount < spareLarge.size()) {
    spareLarge[spareLargeCount++] = head;
  } else {
    UnmapLargePages(head, head->mapped);
  }
}

// A block of its own for `bytes`: a spare large block that holds them, or a new one with a quarter
// more room, so that the same list of the next study finds it even when it grows a little.
BlockHead* LargeBlock(std::size_t bytes) {
  for (std::size_t i = 0; i < spareLargeCount; ++i) {
    BlockHead* block = spareLarge[i];
    if (block->mapped < bytes) continue;
    spareLarge[i] = spareLarge[--spareLargeCount];
    return block;
  }
  return MapBlock(bytes + bytes / 4);
}

BlockHead* NextBlock() {
  if (spareCount == 0) return MapBlock(kBlockBytes);
  BlockHead* block = spare[--spareCount];
  *block = {kBlockBytes, kHeadBytes, 0};
  return block;
}

}  // namespace

void* TakeStudyMemory(std::size_t bytes) {
  bytes = RoundUp(std::max<std::size_t>(bytes, 1), alignof(std::max_align_t));
  std::lock_guard<std::mutex> hold(blockLock);
  if (kHeadBytes + bytes > kBlockBytes) {  // a block of its own, from which nothing else is taken
    BlockHead* block = LargeBlock(kHeadBytes + bytes);
    block->used = block->mapped;
    block->taken = 1;
    return reinterpret_cast<char*>(block) + kHeadBytes;
  }
  if (current == nullptr || kBlockBytes - current->used < bytes) {
    if (current != nullptr && current->taken == 0) Release(current);
    current = NextBlock();
  }
  void* memory = reinterpret_cast<char*>(current) + current->used;
  current->used += bytes;
  ++current->taken;
  return memory;
}

// The current block, once empty, is taken from again from its start.
void GiveStudyMemory(void* memory) {
  if (memory == nullptr) return;
  std::lock_guard<std::mutex> hold(blockLock);
  BlockHead* head = HeadOf(memory);
  if (--head->taken > 0) return;
  if (head == current) {
    head->used = kHeadBytes;
  } else {
    Release(head);
  }
}

}  // namespace kestrova
