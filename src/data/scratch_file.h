#pragma once
// A temporary file for data too large to hold in memory while it is worked on: it has no name from
// the moment it is made (it is unlinked at once, or made without one), so nothing is ever left behind
// on the disk, whatever happens to the program. It is made on its first write. Parts of it are
// reserved, written and read at byte offsets, from several threads at once; its bytes go through the
// page cache, not the process's memory.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>

#include "data/status.h"

namespace kestrova {

class ScratchFile {
 public:
  // The file is made in `folder`.
  explicit ScratchFile(std::string folder) : folder_(std::move(folder)) {}
  ~ScratchFile();
  ScratchFile(const ScratchFile&) = delete;
  ScratchFile& operator=(const ScratchFile&) = delete;

  // The offset of `bytes` bytes that nobody else is given.
  uint64_t Reserve(uint64_t bytes) { return end_.fetch_add(bytes, std::memory_order_relaxed); }
  // False when the file cannot be made or written; WriteFailure() then tells why.
  bool Write(uint64_t offset, const void* data, std::size_t bytes);
  // False when the bytes cannot be read back; errno tells why.
  bool Read(uint64_t offset, void* data, std::size_t bytes) const;
  // Hands the disk space of the bytes before `end` back to the file system; they are not read again.
  void Release(uint64_t end);

  // "一時ファイルに書き込めません (REASON): FOLDER", for the first write that failed.
  Status WriteFailure() const;
  // The same for a read that failed, errno as the read left it.
  Status ReadFailure() const;
  const std::string& folder() const { return folder_; }

 private:
  bool Open();

  std::string folder_;
  std::mutex opening_;
  std::atomic<int> fd_ = -1;
  std::atomic<uint64_t> end_ = 0;
  std::atomic<int> error_ = 0;  // errno of the first failed write
};

// Where temporary files of reads that belong to no data directory go: $TMPDIR, or /var/tmp, which
// lies on the disk where /tmp may lie in memory.
std::string ScratchFolder();

}  // namespace kestrova
