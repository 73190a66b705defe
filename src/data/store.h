#pragma once
// Where the files of a data directory are read and written: on disk, or in a market held in memory
// (memory_store.h). The readers and writers of the data directory's files take the store they use;
// those that name none use the disk. A store is owned by whoever makes it and handed down to the
// calls that use it; calls may come from several threads at once.

#include <cstddef>
#include <optional>
#include <string>

namespace kestrova {

class Store {
 public:
  virtual ~Store() = default;

  // The whole content of a file, or nullopt when it cannot be opened.
  virtual std::optional<std::string> Read(const std::string& path) const = 0;
  // Up to `length` bytes from byte `offset`; fewer when the file is shorter, nullopt when it cannot be
  // opened.
  virtual std::optional<std::string> ReadRange(const std::string& path, std::size_t offset,
                                               std::size_t length) const = 0;
  // The same into `buffer`, which has room for `length` bytes: the number of bytes read, or nullopt.
  virtual std::optional<std::size_t> ReadRangeInto(const std::string& path, std::size_t offset, char* buffer,
                                                   std::size_t length) const = 0;
  // The size of a file that can be read, or nullopt.
  virtual std::optional<std::size_t> Size(const std::string& path) const = 0;
  // Creates or replaces a file with `bytes`; false when it cannot be written completely.
  virtual bool Write(const std::string& path, const std::string& bytes) = 0;
  // Makes the folders that `path` lies in, as far as they are missing.
  virtual void MakeFoldersFor(const std::string& path) = 0;
  // Whether a file is best written on the thread that has its bytes: true where writing costs less
  // than handing the bytes to another thread, as there is no work of the kernel to go on beside.
  virtual bool WritesAtOnce() const = 0;
};

// The files on disk, through file_io.h: the store of every caller that names no other. It holds
// nothing of its own.
Store& Disk();

}  // namespace kestrova
