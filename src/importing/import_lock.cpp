#include "importing/import_lock.h"

#include <chrono>
#include <thread>

namespace kestrova {

namespace {

void SayWaiting(const WaitNotice& onWait, const std::string& line) {
  if (onWait) onWait(line);
}

}  // namespace

Status LockForImport(DirectoryLock& lock, const std::string& dir, bool noWait, const WaitNotice& onWait) {
  if (!lock.opened()) return Status::Fail(dir + ": ロックファイルを作成できません: " + DirectoryLockPath(dir));
  if (lock.LockWriter(false)) return Status::Ok();
  if (noWait) return Status::Fail(dir + ": 別の取り込みが実行中です");
  SayWaiting(onWait, dir + ": 別の取り込みが終わるのを待っています");
  return lock.LockWriter(true) ? Status::Ok() : Status::Fail(dir + ": ロックできません: " + DirectoryLockPath(dir));
}

Status LockForExchange(DirectoryLock& lock, const std::string& dir, const WaitNotice& onWait) {
  using namespace std::chrono_literals;
  auto patience = std::chrono::steady_clock::now() + 1s;
  while (!lock.LockReplacing(false)) {
    if (std::chrono::steady_clock::now() >= patience) {
      SayWaiting(onWait, dir + ": 検索などの読み込みが終わるのを待っています");
      return lock.LockReplacing(true) ? Status::Ok()
                                      : Status::Fail(dir + ": ロックできません: " + DirectoryLockPath(dir));
    }
    std::this_thread::sleep_for(20ms);
  }
  return Status::Ok();
}

}  // namespace kestrova
