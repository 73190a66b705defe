/*
 * Holds file contents in memory. Write copies bytes into a room that Take cuts from large-page
 * blocks, and reads find the file with Find and copy the slice that Range gives. One mutex guards
 * the map, the blocks and used_: each public call takes it once, and the private helpers run under
 * it. Clear only marks files absent, so their rooms stay for the next Write of the same path.
 */
#include "data/memory_store.h"

#include <algorithm>
#include <cerrno>

#include "data/large_pages.h"

namespace kestrova {

// Blocks are unmapped only here, so every room stays valid as long as the store lives.
MemoryStore::~MemoryStore() {
  for (const Block& block : blocks_) UnmapLargePages(block.start, block.size);
}

std::optional<std::string> MemoryStore::Read(const std::string& path) const {
  return ReadRange(path, 0, std::string::npos);
}

std::optional<std::string_view> MemoryStore::Range(const std::string& path, std::size_t offset,
                                                   std::size_t length) const {
  const File* file = Find(path);
  if (!file) return errno = ENOENT, std::nullopt;
  // An offset past the end gives an empty view, not a failure: offset 50 on a 30-byte file starts
  // at 30 with length 0.
  std::size_t from = std::min(offset, file->size);
  return std::string_view(file->bytes + from, std::min(length, file->size - from));
}

std::optional<std::string> MemoryStore::ReadRange(const std::string& path, std::size_t offset,
                                                  std::size_t length) const {
  std::lock_guard lock(mutex_);
  std::optional<std::string_view> range = Range(path, offset, length);
  if (!range) return std::nullopt;
  return std::string(*range);
}

std::optional<std::size_t> MemoryStore::ReadRangeInto(const std::string& path, std::size_t offset, char* buffer,
                                                      std::size_t length) const {
  std::lock_guard lock(mutex_);
  std::optional<std::string_view> range = Range(path, offset, length);
  if (!range) return std::nullopt;
  return range->copy(buffer, range->size());
}

std::optional<std::size_t> MemoryStore::Size(const std::string& path) const {
  std::lock_guard lock(mutex_);
  const File* file = Find(path);
  if (!file) return errno = ENOENT, std::nullopt;
  return file->size;
}

bool MemoryStore::Write(const std::string& path, const std::string& bytes) {
  std::lock_guard lock(mutex_);
  File& file = byPath_[path];
  // A room is reused when the new bytes fit. A larger file gets a fresh room, and its old room
  // stays unused in its block.
  if (bytes.size() > file.room) {
    file.room = bytes.size();
    file.bytes = Take(file.room);
  }
  std::copy(bytes.begin(), bytes.end(), file.bytes);
  file.size = bytes.size();
  file.present = true;
  return true;
}

void MemoryStore::Clear() {
  std::lock_guard lock(mutex_);
  for (auto& [path, file] : byPath_) file.present = false;
}

const MemoryStore::File* MemoryStore::Find(const std::string& path) const {
  auto found = byPath_.find(path);
  return found == byPath_.end() || !found->second.present ? nullptr : &found->second;
}

char* MemoryStore::Take(std::size_t bytes) {
  // A request larger than the rest of the last block opens a new block of at least 2 MB, and that
  // rest is never used. A 3 MB request gets its own 3 MB block.
  if (blocks_.empty() || blocks_.back().size - used_ < bytes) {
    std::size_t size = std::max(bytes, kLargePageBytes);
    blocks_.push_back({static_cast<char*>(MapLargePages(size)), size});
    used_ = 0;
  }
  char* room = blocks_.back().start + used_;
  used_ += bytes;
  return room;
}

}  // namespace kestrova
