#pragma once
// Whole-file reads and writes on disk, and the words for why a file operation failed: every file is
// opened, read or written completely and closed inside one call; nothing is cached between calls.

#include <cstddef>
#include <optional>
#include <string>
#include <utility>

namespace kestrova {

// The whole content of a file, or nullopt when it cannot be opened.
std::optional<std::string> ReadWholeFile(const std::string& path);
// Up to `length` bytes from byte `offset`; fewer when the file is shorter, nullopt when it cannot be opened.
std::optional<std::string> ReadFileRange(const std::string& path, std::size_t offset, std::size_t length);
// The same into `buffer`, which has room for `length` bytes, without a copy: the number of bytes read.
std::optional<std::size_t> ReadFileRangeInto(const std::string& path, std::size_t offset, char* buffer,
                                             std::size_t length);
// The size of a regular file that can be opened for reading, or nullopt.
std::optional<std::size_t> ReadableFileSize(const std::string& path);
// Creates or replaces a file with `bytes`; false when it cannot be written completely.
bool WriteWholeFile(const std::string& path, const std::string& bytes);
// Writes `bytes` to a temporary file beside `path` and renames it over `path`, so that `path` holds
// either its old or its new content, never a part, whatever happens to the program or the disk space
// meanwhile. On failure the temporary file is removed, and the temporary files that a killed write
// of the same file left behind are removed first. There is no flush to the device: what is
// written this way can be written again, and the flush would cost more than the rest of a search.
bool ReplaceFile(const std::string& path, const std::string& bytes);

// A new content for a file, written under a temporary name beside it ("path.XXXXXX") and renamed
// over it only when the writer is content with it. The writer holds a lock on its temporary file
// for as long as it lives, so that the clean-up of leftovers, which every writer of the same path
// does first, removes only the temporary files of writers that are gone (killed), never one that
// another writer is still filling.
class StagedFile {
 public:
  explicit StagedFile(std::string path) : path_(std::move(path)) {}
  // Removes the temporary file unless it was renamed.
  ~StagedFile();
  StagedFile(const StagedFile&) = delete;
  StagedFile& operator=(const StagedFile&) = delete;

  // Writes the whole content to a new temporary file; false when it cannot be made or written
  // completely, errno telling why.
  bool Write(const std::string& bytes);
  const std::string& temporaryPath() const { return temp_; }
  // Renames the temporary file over the path. With `durable` the file is flushed to the device
  // before and its folder after, so that a power loss leaves the old content or the new one.
  bool Commit(bool durable);
  // Renames the temporary file to `aside` instead, over whatever is there.
  bool MoveAside(const std::string& aside);

 private:
  bool CreateLockedTemporary();
  void Forget();

  std::string path_, temp_;
  int fd_ = -1;    // written through
  int lock_ = -1;  // holds the writer's lock: a description of its own, so that it outlives fd_'s close
};

// Flushes to the disk everything written on the file system that holds the folder `path`, its files
// and folders alike, so that a rename made after it never brings in files that a power loss empties.
bool FlushFileSystem(const std::string& path);
// Flushes the entries of the folder `path` (names added, renamed or removed) to the disk.
bool FlushFolder(const std::string& path);
// Why a file operation failed, in words, from its error number (errno): "ディスクの空きがありません".
std::string ErrorReason(int error);
// "WHAT を開けません: PATH (why)", the reason taken from errno as the failed open left it.
std::string CannotOpen(const std::string& what, const std::string& path);

}  // namespace kestrova
