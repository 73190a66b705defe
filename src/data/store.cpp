/*
 * Provides the disk-backed Store. Each override forwards to the matching file_io.h function, so
 * the store keeps no state of its own. Disk() hands out one function-local static instance, made
 * on first use and shared by every caller that names no store.
 */
#include "data/store.h"

#include <filesystem>

#include "data/file_io.h"

namespace kestrova {

namespace {

class DiskStore final : public Store {
 public:
  std::optional<std::string> Read(const std::string& path) const override { return ReadWholeFile(path); }
  std::optional<std::string> ReadRange(const std::string& path, std::size_t offset, std::size_t length) const override {
    return ReadFileRange(path, offset, length);
  }
  std::optional<std::size_t> ReadRangeInto(const std::string& path, std::size_t offset, char* buffer,
                                           std::size_t length) const override {
    return ReadFileRangeInto(path, offset, buffer, length);
  }
  std::optional<std::size_t> Size(const std::string& path) const override { return ReadableFileSize(path); }
  bool Write(const std::string& path, const std::string& bytes) override { return WriteWholeFile(path, bytes); }
  void MakeFoldersFor(const std::string& path) override {
    std::error_code ec;
    // Errors land in ec and are dropped; a folder that cannot be made shows up when the later
    // Write fails.
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
  }
  bool WritesAtOnce() const override { return false; }
};

}  // namespace

Store& Disk() {
  static DiskStore disk;
  return disk;
}

}  // namespace kestrova
