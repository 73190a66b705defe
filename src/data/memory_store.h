#pragma once
// A data directory's files held in memory: the market of a study that never touches the disk. Its
// files are named by the paths their writers give them; a market built into it is a data directory
// of "" (its daily calendar is "date.day").

#include <mutex>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "data/store.h"

namespace kestrova {

// The files' bytes lie in blocks of large pages, taken one after the other: filling a market costs a
// page fault per 2 MB. A removed file keeps its room for the next file of the same path, as a
// walk-forward writes the same files into its markets window after window.
class MemoryStore final : public Store {
 public:
  MemoryStore() = default;
  ~MemoryStore() override;
  MemoryStore(const MemoryStore&) = delete;
  MemoryStore& operator=(const MemoryStore&) = delete;

  std::optional<std::string> Read(const std::string& path) const override;
  std::optional<std::string> ReadRange(const std::string& path, std::size_t offset, std::size_t length) const override;
  std::optional<std::size_t> ReadRangeInto(const std::string& path, std::size_t offset, char* buffer,
                                           std::size_t length) const override;
  std::optional<std::size_t> Size(const std::string& path) const override;
  bool Write(const std::string& path, const std::string& bytes) override;
  // There are no folders: a file is there once it is written.
  void MakeFoldersFor(const std::string&) override {}
  bool WritesAtOnce() const override { return true; }

  // Removes every file (keeping its room for the next file of the same path).
  void Clear();

 private:
  struct File {
    bool present = false;
    char* bytes = nullptr;
    std::size_t size = 0, room = 0;
  };
  struct Block {
    char* start;
    std::size_t size;
  };

  // The file at `path`, or null when it is not there; under the lock.
  const File* Find(const std::string& path) const;
  // Up to `length` bytes of the file at `path` from byte `offset`, or nullopt (errno set) when it is
  // not there; under the lock.
  std::optional<std::string_view> Range(const std::string& path, std::size_t offset, std::size_t length) const;
  // Room for `bytes` after the room taken before; under the lock.
  char* Take(std::size_t bytes);

  mutable std::mutex mutex_;
  std::unordered_map<std::string, File> byPath_;
  std::vector<Block> blocks_;
  std::size_t used_ = 0;  // of the last block
};

}  // namespace kestrova
