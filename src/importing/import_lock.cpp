/*
 * Takes the directory lock for an import in two steps: the writer's side, tried at once and
 * otherwise waited for after a notice unless `noWait`; and the replacing side, tried up to a
 * deadline. A refused replacement fails with the holders that ReadLockHolders lists.
 */
#include "importing/import_lock.h"

#include <algorithm>

namespace kestrova {

namespace {

void SayWaiting(const WaitNotice& onWait, const std::string& line) {
  if (onWait) onWait(line);
}

}  // namespace

Status LockWriterOrWait(DirectoryLock& lock, const std::string& dir, bool noWait, const WaitNotice& onWait,
                        const std::string& busy, const std::string& waiting) {
  if (!lock.opened()) return Status::Fail(dir + ": ロックファイルを作成できません: " + DirectoryLockPath(dir));
  // The call with false comes first, so the waiting line is said only when it fails and the call
  // with true follows.
  if (lock.LockWriter(false)) return Status::Ok();
  if (noWait) return Status::Fail(dir + ": " + busy);
  SayWaiting(onWait, dir + ": " + waiting);
  return lock.LockWriter(true) ? Status::Ok() : Status::Fail(dir + ": ロックできません: " + DirectoryLockPath(dir));
}

Status LockForImport(DirectoryLock& lock, const std::string& dir, bool noWait, const WaitNotice& onWait) {
  return LockWriterOrWait(lock, dir, noWait, onWait, "別の取り込みが実行中です",
                          "別の取り込みが終わるのを待っています");
}

Status LockForExchange(DirectoryLock& lock, const std::string& dir, bool noWait, std::chrono::milliseconds patience,
                       const WaitNotice& onWait) {
  using namespace std::chrono_literals;
  auto start = std::chrono::steady_clock::now();
  // With `noWait` the deadline is the start itself. Otherwise the first try lasts a second at
  // most, or `patience` if that is shorter, so the notice comes only after it. With a `patience`
  // of 10 minutes, the first deadline is start+1s and the second is start+10min.
  if (lock.LockReplacingBy(noWait ? start : start + std::min<std::chrono::milliseconds>(1s, patience))) {
    return Status::Ok();
  }
  if (!noWait) {
    SayWaiting(onWait, dir + ": 検索などの読み込みが終わるのを待っています");
    if (lock.LockReplacingBy(start + patience)) return Status::Ok();
  }
  std::string holders;
  for (const std::string& holder : ReadLockHolders(dir)) holders += (holders.empty() ? "" : ", ") + holder;
  // When no holder can be read, the message names the lock file's path instead.
  if (holders.empty()) holders = "ロックファイル " + DirectoryLockPath(dir);
  return Status::Fail(dir +
                      (noWait ? ": 検索などの読み込み中のため置き換えられません: "
                              : ": 検索などの読み込みが終わらないため置き換えられません: ") +
                      holders);
}

}  // namespace kestrova
