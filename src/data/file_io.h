#pragma once
// Whole-file reads and writes, and the words for why a file operation failed: every file is opened, read or written completely and closed inside
// one call; nothing is cached between calls.

#include <cstddef>
#include <memory>
#include <optional>
#include <string>

namespace kestrova {

// The whole content of a file, or nullopt when it cannot be opened.
std::optional<std::string> ReadWholeFile(const std::string& path);
// Up to `length` bytes from byte `offset`; fewer when the file is shorter, nullopt when it cannot be opened.
std::optional<std::string> ReadFileRange(const std::string& path, std::size_t offset, std::size_t length);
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

// A folder of files kept in memory instead of on disk: while it lives, every call above with a path
// that begins with its path() reads or writes its files (a replaced file is written whole at once).
// The path begins with a NUL character, so it names nothing on disk and nothing else reaches it.
// Calls may come from several threads at once.
class MemoryFolder {
 public:
  MemoryFolder();
  ~MemoryFolder();
  MemoryFolder(const MemoryFolder&) = delete;
  MemoryFolder& operator=(const MemoryFolder&) = delete;

  // Ends in '/'.
  const std::string& path() const { return path_; }
  // Removes every file (keeping its room for the next file of the same path).
  void Clear();

  struct Files;

 private:
  std::string path_;
  std::unique_ptr<Files> files_;
};

// Whether `path` is in the name space of the memory folders, where no folder needs to be made.
bool IsMemoryPath(const std::string& path);

// Why a file operation failed, in words, from its error number (errno): "ディスクの空きがありません".
std::string ErrorReason(int error);

}  // namespace kestrova
