#include "screening/study_memory.h"

#include <algorithm>
#include <cstdint>

#include "data/large_pages.h"

namespace kestrova {

// The head of a block, at its start, which is aligned to the block size: any room handed out lies in
// the block's first kBlockBytes, so rounding an address down finds its head.
struct StudyBlock {
  std::size_t mapped;  // bytes mapped from the head on
  std::size_t used;    // bytes handed out from the head on, the head included
  std::size_t taken;   // pieces of room not yet given back
};

namespace {

constexpr std::size_t kBlockBytes = kLargePageBytes;
constexpr std::size_t kHeadBytes = RoundUp(sizeof(StudyBlock), alignof(std::max_align_t));

StudyBlock* HeadOf(void* memory) {
  return reinterpret_cast<StudyBlock*>(reinterpret_cast<std::uintptr_t>(memory) / kBlockBytes * kBlockBytes);
}

// A block of at least `bytes`, aligned to kBlockBytes, that the system may back with large pages.
StudyBlock* MapBlock(std::size_t bytes) {
  std::size_t mapped = RoundUp(bytes, kBlockBytes);
  return new (MapLargePages(mapped)) StudyBlock{mapped, kHeadBytes, 0};
}

void UnmapBlock(StudyBlock* head) { UnmapLargePages(head, head->mapped); }

}  // namespace

// Every list taken from the memory holds it, so by now all room has been given back.
StudyMemory::~StudyMemory() {
  if (current_ != nullptr) UnmapBlock(current_);
  std::for_each(spare_.begin(), spare_.begin() + static_cast<std::ptrdiff_t>(spareCount_), UnmapBlock);
  std::for_each(spareLarge_.begin(), spareLarge_.begin() + static_cast<std::ptrdiff_t>(spareLargeCount_), UnmapBlock);
}

void StudyMemory::Release(StudyBlock* block) {
  if (block->mapped == kBlockBytes && spareCount_ < spare_.size()) {
    spare_[spareCount_++] = block;
  } else if (block->mapped > kBlockBytes && spareLargeCount_ < spareLarge_.size()) {
    spareLarge_[spareLargeCount_++] = block;
  } else {
    UnmapBlock(block);
  }
}

// A block of its own for `bytes`: a spare large block that holds them, or a new one with a quarter
// more room, so that the same list of the next study finds it even when it grows a little.
StudyBlock* StudyMemory::LargeBlock(std::size_t bytes) {
  for (std::size_t i = 0; i < spareLargeCount_; ++i) {
    StudyBlock* block = spareLarge_[i];
    if (block->mapped < bytes) continue;
    spareLarge_[i] = spareLarge_[--spareLargeCount_];
    return block;
  }
  return MapBlock(bytes + bytes / 4);
}

StudyBlock* StudyMemory::NextBlock() {
  if (spareCount_ == 0) return MapBlock(kBlockBytes);
  StudyBlock* block = spare_[--spareCount_];
  *block = {kBlockBytes, kHeadBytes, 0};
  return block;
}

void* StudyMemory::Take(std::size_t bytes) {
  bytes = RoundUp(std::max<std::size_t>(bytes, 1), alignof(std::max_align_t));
  std::lock_guard<std::mutex> hold(lock_);
  if (kHeadBytes + bytes > kBlockBytes) {  // a block of its own, from which nothing else is taken
    StudyBlock* block = LargeBlock(kHeadBytes + bytes);
    block->used = block->mapped;
    block->taken = 1;
    return reinterpret_cast<char*>(block) + kHeadBytes;
  }
  if (current_ == nullptr || kBlockBytes - current_->used < bytes) {
    if (current_ != nullptr && current_->taken == 0) Release(current_);
    current_ = NextBlock();
  }
  void* memory = reinterpret_cast<char*>(current_) + current_->used;
  current_->used += bytes;
  ++current_->taken;
  return memory;
}

// The current block, once empty, is taken from again from its start.
void StudyMemory::Give(void* memory) {
  if (memory == nullptr) return;
  std::lock_guard<std::mutex> hold(lock_);
  StudyBlock* head = HeadOf(memory);
  if (--head->taken > 0) return;
  if (head == current_) {
    head->used = kHeadBytes;
  } else {
    Release(head);
  }
}

}  // namespace kestrova
