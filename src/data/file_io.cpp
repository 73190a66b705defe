#include "data/file_io.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <filesystem>

namespace kestrova {

namespace {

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

// Reads up to `length` bytes at `offset` into `buffer`; stops early at the end of the file or on an
// error. Returns the number of bytes read.
std::size_t ReadAtInto(int fd, std::size_t offset, char* buffer, std::size_t length) {
  std::size_t done = 0;
  while (done < length) {
    ssize_t n = ::pread(fd, buffer + done, length - done, static_cast<off_t>(offset + done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += static_cast<std::size_t>(n);
  }
  return done;
}

std::string ReadAt(int fd, std::size_t offset, std::size_t length) {
  std::string bytes(length, '\0');
  bytes.resize(ReadAtInto(fd, offset, bytes.data(), length));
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

// Whether no writer holds the lock of the temporary file `path`: its writer is gone.
bool IsAbandoned(const std::string& path) {
  FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW));
  return file.get() >= 0 && ::flock(file.get(), LOCK_EX | LOCK_NB) == 0;
}

// Removes the temporary files "path.XXXXXX" that a killed write of `path` left behind.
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
    if (it->is_regular_file(ignored) && IsAbandoned(it->path().string())) fs::remove(it->path(), ignored);
  }
}

// Whether `fd` is the file that `path` names now.
bool IsSameFile(int fd, const std::string& path) {
  struct stat opened, named;
  return ::fstat(fd, &opened) == 0 && ::stat(path.c_str(), &named) == 0 && opened.st_dev == named.st_dev &&
         opened.st_ino == named.st_ino;
}

}  // namespace

std::optional<std::string> ReadWholeFile(const std::string& path) {
  FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  struct stat info;
  if (file.get() < 0 || ::fstat(file.get(), &info) != 0) return std::nullopt;
  if (S_ISDIR(info.st_mode)) return errno = EISDIR, std::nullopt;
  std::string bytes = ReadAt(file.get(), 0, static_cast<std::size_t>(info.st_size));
  // A file that grows while it is read is read to its end.
  for (std::string more; !(more = ReadAt(file.get(), bytes.size(), 65536)).empty();) bytes += more;
  return bytes;
}

std::optional<std::string> ReadFileRange(const std::string& path, std::size_t offset, std::size_t length) {
  FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (file.get() < 0) return std::nullopt;
  return ReadAt(file.get(), offset, length);
}

std::optional<std::size_t> ReadFileRangeInto(const std::string& path, std::size_t offset, char* buffer,
                                             std::size_t length) {
  FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (file.get() < 0) return std::nullopt;
  return ReadAtInto(file.get(), offset, buffer, length);
}

std::optional<std::size_t> ReadableFileSize(const std::string& path) {
  FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  struct stat info;
  if (file.get() < 0 || ::fstat(file.get(), &info) != 0) return std::nullopt;
  if (!S_ISREG(info.st_mode)) return errno = S_ISDIR(info.st_mode) ? EISDIR : EINVAL, std::nullopt;
  return static_cast<std::size_t>(info.st_size);
}

bool WriteWholeFile(const std::string& path, const std::string& bytes) {
  FileDescriptor file(::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644));
  return file.get() >= 0 && WriteAll(file.get(), bytes) && file.Close();
}

bool ReplaceFile(const std::string& path, const std::string& bytes) {
  StagedFile staged(path);
  return staged.Write(bytes) && staged.Commit(false);
}

StagedFile::~StagedFile() {
  if (temp_.empty()) return;
  ::unlink(temp_.c_str());
  Forget();
}

// A clean-up by another writer may take the new file for a leftover in the moment before it is
// locked; the file is then made again under another name.
bool StagedFile::CreateLockedTemporary() {
  constexpr int kTries = 5;
  for (int tried = 0; tried < kTries; ++tried) {
    temp_ = path_ + ".XXXXXX";
    fd_ = ::mkstemp(temp_.data());
    if (fd_ < 0) {
      temp_.clear();
      return false;
    }
    lock_ = ::open(temp_.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (lock_ >= 0 && ::flock(lock_, LOCK_EX | LOCK_NB) == 0 && IsSameFile(lock_, temp_)) return true;
    // A file system without locks: the file is written unlocked, and no clean-up takes it.
    if (lock_ >= 0 && errno != EWOULDBLOCK && IsSameFile(lock_, temp_)) return true;
    Forget();
  }
  errno = EAGAIN;
  return false;
}

bool StagedFile::Write(const std::string& bytes) {
  RemoveLeftoverTemporaries(path_);
  return CreateLockedTemporary() && ::fchmod(fd_, 0644) == 0 && WriteAll(fd_, bytes);
}

bool StagedFile::Commit(bool durable) {
  if (fd_ < 0 || (durable && ::fsync(fd_) != 0)) return false;
  int fd = fd_;
  fd_ = -1;
  if (::close(fd) != 0 || ::rename(temp_.c_str(), path_.c_str()) != 0) return false;
  Forget();
  if (!durable) return true;
  std::string folder = std::filesystem::path(path_).parent_path().string();
  return FlushFolder(folder.empty() ? "." : folder);
}

bool StagedFile::MoveAside(const std::string& aside) {
  if (temp_.empty() || ::rename(temp_.c_str(), aside.c_str()) != 0) return false;
  Forget();
  return true;
}

void StagedFile::Forget() {
  if (fd_ >= 0) ::close(fd_);
  if (lock_ >= 0) ::close(lock_);
  fd_ = lock_ = -1;
  temp_.clear();
}

std::string ErrorReason(int error) {
  switch (error) {
    case ENOSPC:
    case EDQUOT:
      return "ディスクの空きがありません";
    case EFBIG:
      return "ファイルの大きさの上限を超えました";
    case EACCES:
    case EPERM:
      return "権限がありません";
    case EROFS:
      return "読み取り専用のファイルシステムです";
    case ENOTDIR:
      return "途中にフォルダでないものがあります";
    case ENOENT:
      return "ありません";
    case EIO:
      return "ディスクの読み書きに失敗しました";
    case EMFILE:
    case ENFILE:
      return "開いているファイルが多すぎます";
    case EBUSY:
      return "使用中です";
    case EXDEV:
      return "別のファイルシステムにあります";
    case EISDIR:
      return "フォルダです";
    case EINVAL:
      return "通常のファイルではありません";
    default:
      return "エラー番号 " + std::to_string(error);
  }
}

bool FlushFileSystem(const std::string& path) {
  FileDescriptor folder(::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  return folder.get() >= 0 && ::syncfs(folder.get()) == 0;
}

bool FlushFolder(const std::string& path) {
  FileDescriptor folder(::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  return folder.get() >= 0 && ::fsync(folder.get()) == 0;
}

std::string CannotOpen(const std::string& what, const std::string& path) {
  return what + "を開けません: " + path + " (" + ErrorReason(errno) + ")";
}

}  // namespace kestrova
