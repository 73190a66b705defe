#include "data/directory_lock.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

namespace kestrova {

namespace {

namespace fs = std::filesystem;

// The byte of the lock file that each lock covers.
constexpr off_t kWriterByte = 0, kReadByte = 1, kTurnstileByte = 2;

// Locks (F_RDLCK, F_WRLCK) or unlocks (F_UNLCK) one byte of the file.
bool LockByte(int fd, off_t byte, short type, bool wait) {
  struct flock range {};
  range.l_type = type;
  range.l_whence = SEEK_SET;
  range.l_start = byte;
  range.l_len = 1;
  while (::fcntl(fd, wait ? F_OFD_SETLKW : F_OFD_SETLK, &range) != 0) {
    if (errno != EINTR) return false;
  }
  return true;
}

}  // namespace

std::string ResolveDataDir(const std::string& dataDir) {
  std::error_code ec;
  fs::path dir = fs::path(dataDir).parent_path();
  fs::path absolute = fs::absolute(dir.empty() ? fs::path(".") : dir, ec);
  fs::path resolved = fs::weakly_canonical(absolute, ec);
  return (ec ? absolute.lexically_normal() : resolved).string() + "/";
}

std::string DirectoryLockPath(const std::string& dataDir) {
  fs::path resolved = fs::path(ResolveDataDir(dataDir)).parent_path();
  std::string name = ".";  // appended piece by piece: GCC 12 misreads "." + string as an overlapping copy
  name += resolved.filename().string();
  name += ".lock";
  return (resolved.parent_path() / name).string();
}

DirectoryLock::DirectoryLock(const std::string& dataDir, bool create) {
  std::string path = DirectoryLockPath(dataDir);
  fd_ = create ? ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644) : ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
}

DirectoryLock::~DirectoryLock() {
  if (fd_ >= 0) ::close(fd_);
}

bool DirectoryLock::LockWriter(bool wait) { return fd_ >= 0 && LockByte(fd_, kWriterByte, F_WRLCK, wait); }

bool DirectoryLock::LockReading(bool wait) {
  if (fd_ < 0) return true;
  if (!LockByte(fd_, kTurnstileByte, F_RDLCK, wait)) return false;
  bool locked = LockByte(fd_, kReadByte, F_RDLCK, wait);
  LockByte(fd_, kTurnstileByte, F_UNLCK, false);
  return locked;
}

bool DirectoryLock::LockReplacing(bool wait) {
  if (fd_ < 0 || !LockByte(fd_, kTurnstileByte, F_WRLCK, wait)) return false;
  bool locked = LockByte(fd_, kReadByte, F_WRLCK, wait);
  LockByte(fd_, kTurnstileByte, F_UNLCK, false);
  return locked;
}

void DirectoryLock::UnlockReading() {
  if (fd_ >= 0) LockByte(fd_, kReadByte, F_UNLCK, false);
}

void LockForReading(const std::string& dataDir, std::optional<DirectoryLock>& lock,
                    const std::function<void()>& onWait) {
  lock.emplace(dataDir, false);
  if (lock->LockReading(false)) return;
  onWait();
  lock->LockReading(true);
}

}  // namespace kestrova
