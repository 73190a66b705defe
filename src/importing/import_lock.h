#pragma once
// The directory lock as an import takes it: the writer's side for the whole run, so that one import
// of a directory runs at a time, and the readers' side alone while the directory is exchanged.

#include <functional>
#include <string>

#include "data/directory_lock.h"
#include "data/status.h"

namespace kestrova {

// A line saying what the import waits for.
using WaitNotice = std::function<void(const std::string&)>;

// A second import waits for the first, or fails at once with `noWait`. `dir` is the directory as
// the user named it.
Status LockForImport(DirectoryLock& lock, const std::string& dir, bool noWait, const WaitNotice& onWait);

// Waits until no search or other reader is in the directory; says so when that takes a second.
Status LockForExchange(DirectoryLock& lock, const std::string& dir, const WaitNotice& onWait);

}  // namespace kestrova
