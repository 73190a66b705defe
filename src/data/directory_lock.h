#pragma once
// One writer, many readers on a data directory. The import replaces the directory as a whole while
// searches, charts and studies read it file by file; the lock file ".NAME.lock" beside the directory
// (NAME its own name, after symbolic links are followed) keeps them apart:
// - one import at a time: an import holds its writer lock for its whole run;
// - a reader holds a shared read lock for the whole of its reading, and the import holds the read
//   lock alone only while it exchanges the directory, so a reader sees the old files or the new ones,
//   never some of each. An import that waits for the read lock holds a turnstile that new readers
//   pass through, so that a stream of searches cannot keep it waiting for ever.
// The locks are the kernel's record locks on the lock file (open file description locks): they go
// with the holder, also when it is killed, and a left lock file holds nothing.

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace kestrova {

// The directory that a data-directory prefix (ending in '/') names, as an absolute path with every
// symbolic link followed, ending in '/': the folder that an import replaces.
std::string ResolveDataDir(const std::string& dataDir);
// The lock file of a data directory given as a prefix ending in '/'.
std::string DirectoryLockPath(const std::string& dataDir);

class DirectoryLock {
 public:
  // Opens the lock file of `dataDir`; an import (`create`) creates it when missing. A reader that
  // finds none reads without a lock: no import has ever replaced the directory.
  DirectoryLock(const std::string& dataDir, bool create);
  // Gives up every lock held.
  ~DirectoryLock();
  DirectoryLock(const DirectoryLock&) = delete;
  DirectoryLock& operator=(const DirectoryLock&) = delete;

  // Each lock is taken at once when `wait` is false, and then false when another holds it; with
  // `wait`, the call returns when the lock is held (false only when the lock file cannot be locked).
  bool LockWriter(bool wait);
  bool LockReading(bool wait);
  bool LockReplacing(bool wait);
  // The read lock alone, waiting for the readers in the directory until `deadline` at most, or
  // until a stop signal comes; new readers wait meanwhile.
  bool LockReplacingBy(std::chrono::steady_clock::time_point deadline);
  // Gives up the read lock (shared or alone) and keeps the writer lock.
  void UnlockReading();
  // Whether a lock file was found or made.
  bool opened() const { return fd_ >= 0; }

 private:
  int fd_ = -1;
};

// The other processes that hold the read lock of `dataDir`, each as "PID n (its command line)", as
// far as this user may see them.
std::vector<std::string> ReadLockHolders(const std::string& dataDir);

// Takes the shared read lock of `dataDir` into `lock`, for as long as `lock` lives; when an import
// is exchanging the directory, calls `onWait` once and waits for it.
void LockForReading(const std::string& dataDir, std::optional<DirectoryLock>& lock,
                    const std::function<void()>& onWait);

}  // namespace kestrova
