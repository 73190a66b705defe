#pragma once
// The directory lock as an import takes it: the writer's side for the whole run, so that one import
// of a directory runs at a time, and the readers' side alone while the directory is exchanged.

#include <chrono>
#include <functional>
#include <string>

#include "data/directory_lock.h"
#include "data/status.h"

namespace kestrova {

// A line saying what the import waits for.
using WaitNotice = std::function<void(const std::string&)>;

// The writer's side of `lock` (the lock of `dir`, as the user named it): taken at once, or, unless
// `noWait` (then failing with `busy`), after saying `waiting` through `onWait`.
Status LockWriterOrWait(DirectoryLock& lock, const std::string& dir, bool noWait, const WaitNotice& onWait,
                        const std::string& busy, const std::string& waiting);

// A second import waits for the first, or fails at once with `noWait`. `dir` is the directory as
// the user named it.
Status LockForImport(DirectoryLock& lock, const std::string& dir, bool noWait, const WaitNotice& onWait);

// How long an import waits for the searches and other readers in the directory before it gives up.
constexpr std::chrono::minutes kReaderWait{10};

// Waits until no search or other reader is in the directory, for `patience` at most and not at all
// with `noWait`; says so when that takes a second. Fails naming the processes that read it.
Status LockForExchange(DirectoryLock& lock, const std::string& dir, bool noWait, std::chrono::milliseconds patience,
                       const WaitNotice& onWait);

}  // namespace kestrova
