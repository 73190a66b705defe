#include "data/file_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "data/large_pages.h"

namespace kestrova {

// The files' bytes lie in blocks of large pages, taken one after the other: filling a folder costs a
// page fault per 2 MB. A removed file keeps its room for the next file of the same path, as a
// walk-forward writes the same files into its folders window after window.
struct MemoryFolder::Files {
  struct File {
    bool present = false;
    char* bytes = nullptr;
    std::size_t size = 0, room = 0;
  };
  struct Block {
    char* start;
    std::size_t size;
  };

  Files() = default;
  Files(const Files&) = delete;
  Files& operator=(const Files&) = delete;
  ~Files() {
    for (const Block& block : blocks) UnmapLargePages(block.start, block.size);
  }
  // Room for `bytes` after the room taken before.
  char* Take(std::size_t bytes) {
    if (blocks.empty() || blocks.back().size - used < bytes) {
      std::size_t size = std::max(bytes, kLargePageBytes);
      blocks.push_back({static_cast<char*>(MapLargePages(size)), size});
      used = 0;
    }
    char* room = blocks.back().start + used;
    used += bytes;
    return room;
  }

  std::mutex mutex;
  std::unordered_map<std::string, File> byPath;
  std::vector<Block> blocks;
  std::size_t used = 0;  // of the last block
};

namespace {

// The memory folders that live, by path.
struct MountedFolders {
  std::mutex mutex;
  std::map<std::string, MemoryFolder::Files*, std::less<>> byPath;
};

MountedFolders& Mounted() {
  static MountedFolders mounted;
  return mounted;
}

// The memory folder that holds `path`, or null for a path on disk.
MemoryFolder::Files* MemoryFilesOf(const std::string& path) {
  if (!IsMemoryPath(path)) return nullptr;
  std::string_view folder(path.data(), std::min(path.size(), path.find('/') + 1));
  MountedFolders& mounted = Mounted();
  std::lock_guard lock(mounted.mutex);
  auto found = mounted.byPath.find(folder);
  return found == mounted.byPath.end() ? nullptr : found->second;
}

// The bytes of a file of a memory folder from `offset`, at most `length`; nullopt when it is not there.
// The file at `path` of a memory folder, or null when it is not there; under the folder's lock.
const MemoryFolder::Files::File* FindMemoryFile(const MemoryFolder::Files& files, const std::string& path) {
  auto found = files.byPath.find(path);
  return found == files.byPath.end() || !found->second.present ? nullptr : &found->second;
}

std::optional<std::string> ReadMemoryFile(MemoryFolder::Files& files, const std::string& path, std::size_t offset,
                                          std::size_t length) {
  std::lock_guard lock(files.mutex);
  const MemoryFolder::Files::File* file = FindMemoryFile(files, path);
  if (!file) return std::nullopt;
  std::size_t from = std::min(offset, file->size);
  return std::string(file->bytes + from, std::min(length, file->size - from));
}

std::optional<std::size_t> MemoryFileSize(MemoryFolder::Files& files, const std::string& path) {
  std::lock_guard lock(files.mutex);
  const MemoryFolder::Files::File* file = FindMemoryFile(files, path);
  return file ? std::optional<std::size_t>(file->size) : std::nullopt;
}

bool WriteMemoryFile(MemoryFolder::Files& files, const std::string& path, const std::string& bytes) {
  std::lock_guard lock(files.mutex);
  MemoryFolder::Files::File& file = files.byPath[path];
  if (bytes.size() > file.room) {
    file.room = bytes.size();
    file.bytes = files.Take(file.room);
  }
  std::copy(bytes.begin(), bytes.end(), file.bytes);
  file.size = bytes.size();
  file.present = true;
  return true;
}

// Closes a descriptor when it goes out of scope.
class FileDescriptor {
 public:
  explicit FileDescriptor(int fd) : fd_(fd) {}
  ~FileDescriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  int get() const { return fd_; }
  // Closes now and tells whether the close succeeded (a full disk may first show here).
  bool Close() {
    int fd = fd_;
    fd_ = -1;
    return ::close(fd) == 0;
  }

 private:
  int fd_;
};

// Reads up to `length` bytes at `offset`; stops early at the end of the file or on an error.
std::string ReadAt(int fd, std::size_t offset, std::size_t length) {
  std::string bytes(length, '\0');
  std::size_t done = 0;
  while (done < length) {
    ssize_t n = ::pread(fd, bytes.data() + done, length - done, static_cast<off_t>(offset + done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += static_cast<std::size_t>(n);
  }
  bytes.resize(done);
  return bytes;
}

bool WriteAll(int fd, const std::string& bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

// The suffix that mkstemp puts after "path.": six letters or digits.
bool IsTemporarySuffix(const std::string& suffix) {
  if (suffix.size() != 6) return false;
  for (char c : suffix) {
    if (!std::isalnum(static_cast<unsigned char>(c))) return false;
  }
  return true;
}

// Removes the temporary files "path.XXXXXX" that an earlier write of `path` left when it was killed.
void RemoveLeftoverTemporaries(const std::string& path) {
  namespace fs = std::filesystem;
  fs::path target(path);
  fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
  std::string prefix = target.filename().string() + ".";
  std::error_code ec;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    std::string name = it->path().filename().string();
    if (name.rfind(prefix, 0) != 0 || !IsTemporarySuffix(name.substr(prefix.size()))) continue;
    std::error_code ignored;
    if (it->is_regular_file(ignored)) fs::remove(it->path(), ignored);
  }
}

}  // namespace

std::optional<std::string> ReadWholeFile(const std::string& path) {
  if (MemoryFolder::Files* files = MemoryFilesOf(path)) return ReadMemoryFile(*files, path, 0, std::string::npos);
  FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  struct stat info;
  if (file.get() < 0 || ::fstat(file.get(), &info) != 0 || S_ISDIR(info.st_mode)) return std::nullopt;
  std::string bytes = ReadAt(file.get(), 0, static_cast<std::size_t>(info.st_size));
  // A file that grows while it is read is read to its end.
  for (std::string more; !(more = ReadAt(file.get(), bytes.size(), 65536)).empty();) bytes += more;
  return bytes;
}

std::optional<std::string> ReadFileRange(const std::string& path, std::size_t offset, std::size_t length) {
  if (MemoryFolder::Files* files = MemoryFilesOf(path)) return ReadMemoryFile(*files, path, offset, length);
  FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (file.get() < 0) return std::nullopt;
  return ReadAt(file.get(), offset, length);
}

std::optional<std::size_t> ReadableFileSize(const std::string& path) {
  if (MemoryFolder::Files* files = MemoryFilesOf(path)) return MemoryFileSize(*files, path);
  FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  struct stat info;
  if (file.get() < 0 || ::fstat(file.get(), &info) != 0 || !S_ISREG(info.st_mode)) return std::nullopt;
  return static_cast<std::size_t>(info.st_size);
}

bool WriteWholeFile(const std::string& path, const std::string& bytes) {
  if (MemoryFolder::Files* files = MemoryFilesOf(path)) return WriteMemoryFile(*files, path, bytes);
  FileDescriptor file(::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644));
  return file.get() >= 0 && WriteAll(file.get(), bytes) && file.Close();
}

bool ReplaceFile(const std::string& path, const std::string& bytes) {
  if (MemoryFolder::Files* files = MemoryFilesOf(path)) return WriteMemoryFile(*files, path, bytes);
  RemoveLeftoverTemporaries(path);
  std::string temp = path + ".XXXXXX";
  FileDescriptor file(::mkstemp(temp.data()));
  if (file.get() < 0) return false;
  bool written = ::fchmod(file.get(), 0644) == 0 && WriteAll(file.get(), bytes);
  if (file.Close() && written && ::rename(temp.c_str(), path.c_str()) == 0) return true;
  ::unlink(temp.c_str());
  return false;
}

bool IsMemoryPath(const std::string& path) { return !path.empty() && path[0] == '\0'; }

MemoryFolder::MemoryFolder() : files_(std::make_unique<Files>()) {
  static std::atomic<long> folders = 0;
  path_ = std::string(1, '\0') + "kestrova-memory-" + std::to_string(++folders) + "/";
  MountedFolders& mounted = Mounted();
  std::lock_guard lock(mounted.mutex);
  mounted.byPath[path_] = files_.get();
}

MemoryFolder::~MemoryFolder() {
  MountedFolders& mounted = Mounted();
  std::lock_guard lock(mounted.mutex);
  mounted.byPath.erase(path_);
}

void MemoryFolder::Clear() {
  std::lock_guard lock(files_->mutex);
  for (auto& [path, file] : files_->byPath) file.present = false;
}

std::string ErrorReason(int error) {
  switch (error) {
    case ENOSPC:
    case EDQUOT: return "ディスクの空きがありません";
    case EFBIG: return "ファイルの大きさの上限を超えました";
    case EACCES:
    case EPERM: return "権限がありません";
    case EROFS: return "読み取り専用のファイルシステムです";
    case ENOTDIR: return "途中にフォルダでないものがあります";
    case ENOENT: return "ありません";
    case EIO: return "ディスクの読み書きに失敗しました";
    case EMFILE:
    case ENFILE: return "開いているファイルが多すぎます";
    case EBUSY: return "使用中です";
    case EXDEV: return "別のファイルシステムにあります";
    default: return "エラー番号 " + std::to_string(error);
  }
}

}  // namespace kestrova
