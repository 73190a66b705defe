/*
 * Coordinates processes that share a data directory through byte locks on a hidden file beside it.
 * They are open-file-description locks, so each DirectoryLock holds its own, two of them in one
 * process conflict, and closing the descriptor releases everything it holds. One byte marks the
 * single writer, and readers share a read byte that a replacer takes exclusively. A turnstile
 * byte, taken briefly around each read-byte lock, lets a waiting replacer hold off new readers.
 */
#include "data/directory_lock.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "data/stop_signals.h"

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
  // A wait cut short by a signal is retried; any other failure, including a conflict when not
  // waiting, returns false.
  while (::fcntl(fd, wait ? F_OFD_SETLKW : F_OFD_SETLK, &range) != 0) {
    if (errno != EINTR) return false;
  }
  return true;
}

// Whether an open file's description (its /proc fdinfo text) holds a lock on `byte`.
bool HoldsByte(const std::string& fdinfo, off_t byte) {
  std::istringstream lines(fdinfo);
  // Linux fdinfo lock lines end with the locked range's start and end, so byte 1 matches the
  // suffix " 1 1".
  const std::string range = " " + std::to_string(byte) + " " + std::to_string(byte);
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind("lock:", 0) == 0 && line.size() >= range.size() &&
        line.compare(line.size() - range.size(), range.size(), range) == 0) {
      return true;
    }
  }
  return false;
}

// A process's command line with blanks between its words.
std::string CommandLine(const fs::path& process) {
  std::ifstream file(process / "cmdline", std::ios::binary);
  std::string words((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  while (!words.empty() && words.back() == '\0') words.pop_back();
  for (char& c : words) c = c == '\0' ? ' ' : c;
  return words;
}

}  // namespace

std::string ResolveDataDir(const std::string& dataDir) {
  std::error_code ec;
  fs::path dir = fs::path(dataDir).parent_path();
  // With a trailing slash, as this function itself returns, the parent path is the directory
  // itself; an empty one means the current directory, and when resolving fails the lexically
  // normal absolute path is used.
  fs::path absolute = fs::absolute(dir.empty() ? fs::path(".") : dir, ec);
  fs::path resolved = fs::weakly_canonical(absolute, ec);
  return (ec ? absolute.lexically_normal() : resolved).string() + "/";
}

std::string DirectoryLockPath(const std::string& dataDir) {
  // For "/srv/market/" this gives "/srv/.market.lock", a hidden file in the parent directory.
  fs::path resolved = fs::path(ResolveDataDir(dataDir)).parent_path();
  std::string name = ".";  // appended piece by piece: GCC 12 misreads "." + string as an overlapping copy
  name += resolved.filename().string();
  name += ".lock";
  return (resolved.parent_path() / name).string();
}

DirectoryLock::DirectoryLock(const std::string& dataDir, bool create) {
  std::string path = DirectoryLockPath(dataDir);
  // Only a create open can write; a read-only descriptor can take read locks, but fcntl refuses it
  // a write lock.
  fd_ = create ? ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644) : ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
}

DirectoryLock::~DirectoryLock() {
  if (fd_ >= 0) ::close(fd_);
}

bool DirectoryLock::LockWriter(bool wait) { return fd_ >= 0 && LockByte(fd_, kWriterByte, F_WRLCK, wait); }

bool DirectoryLock::LockReading(bool wait) {
  if (fd_ < 0) return true;
  // Readers share the turnstile and never block one another here, but a replacer holding it
  // exclusively stops new readers at this step.
  if (!LockByte(fd_, kTurnstileByte, F_RDLCK, wait)) return false;
  bool locked = LockByte(fd_, kReadByte, F_RDLCK, wait);
  LockByte(fd_, kTurnstileByte, F_UNLCK, false);
  return locked;
}

bool DirectoryLock::LockReplacing(bool wait) {
  // Unlike reading, replacing fails when there is no lock file.
  if (fd_ < 0 || !LockByte(fd_, kTurnstileByte, F_WRLCK, wait)) return false;
  bool locked = LockByte(fd_, kReadByte, F_WRLCK, wait);
  LockByte(fd_, kTurnstileByte, F_UNLCK, false);
  return locked;
}

bool DirectoryLock::LockReplacingBy(std::chrono::steady_clock::time_point deadline) {
  // Waits without limit for the turnstile, then polls the read byte every 20 ms until it is won, a
  // stop is requested or the deadline passes; holding the turnstile meanwhile keeps new readers
  // out.
  if (fd_ < 0 || !LockByte(fd_, kTurnstileByte, F_WRLCK, true)) return false;
  bool locked = LockByte(fd_, kReadByte, F_WRLCK, false);
  for (; !locked && !StopRequested() && std::chrono::steady_clock::now() < deadline;
       locked = LockByte(fd_, kReadByte, F_WRLCK, false)) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  LockByte(fd_, kTurnstileByte, F_UNLCK, false);
  return locked;
}

void DirectoryLock::UnlockReading() {
  if (fd_ >= 0) LockByte(fd_, kReadByte, F_UNLCK, false);
}

std::vector<std::string> ReadLockHolders(const std::string& dataDir) {
  struct stat lockFile {};
  if (::stat(DirectoryLockPath(dataDir).c_str(), &lockFile) != 0) return {};
  std::vector<std::string> holders;
  const std::string self = std::to_string(::getpid());
  std::error_code ec;
  for (const fs::directory_entry& process : fs::directory_iterator("/proc", ec)) {
    std::string pid = process.path().filename().string();
    if (pid == self || pid.find_first_not_of("0123456789") != std::string::npos) continue;
    std::error_code fdError;
    for (const fs::directory_entry& fd : fs::directory_iterator(process.path() / "fd", fdError)) {
      struct stat opened {};
      // stat follows the fd link, so matching device and inode finds the lock file under any name.
      if (::stat(fd.path().c_str(), &opened) != 0 || opened.st_ino != lockFile.st_ino ||
          opened.st_dev != lockFile.st_dev) {
        continue;
      }
      std::ifstream info(process.path() / "fdinfo" / fd.path().filename());
      std::string text((std::istreambuf_iterator<char>(info)), std::istreambuf_iterator<char>());
      if (HoldsByte(text, kReadByte)) {
        // One line per process, however many descriptors it has open on the file.
        holders.push_back("PID " + pid + " (" + CommandLine(process.path()) + ")");
        break;
      }
    }
  }
  return holders;
}

void LockForReading(const std::string& dataDir, std::optional<DirectoryLock>& lock,
                    const std::function<void()>& onWait) {
  lock.emplace(dataDir, false);
  // Trying without waiting first means onWait runs only when a wait is about to happen.
  if (lock->LockReading(false)) return;
  onWait();
  lock->LockReading(true);
}

}  // namespace kestrova
