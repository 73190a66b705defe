#pragma once
// The quote cache: one version-2 quote file a trading day, beside the listed issues and TOPIX. It
// holds only days that the import accepts: a day is read as the import reads it before it is
// renamed into place, flushed to the device, and a cached day that the import refuses later is
// moved aside, so that the next run asks for it again. One fetch at a time uses a cache.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "data/directory_lock.h"
#include "data/status.h"
#include "importing/import_lock.h"

namespace kestrova {

// The cache folder: "$XDG_CACHE_HOME/kestrova/quotes/", or under "$HOME/.cache".
std::string DefaultQuoteCache(const char* xdgCacheHome, const char* home);

// The quote file of a day in the cache.
std::string DayQuoteFile(const std::string& cacheDir, int32_t date);

// Where a day's file that the import refused is kept for the user to look at: not a *.csv file, so
// that neither the cache nor an import of the folder takes it.
std::string RefusedDayFile(const std::string& dayFile);

// Makes the cache folder and takes its lock into `lock` for as long as `lock` lives: a second fetch
// of the same cache waits for the first (saying so through `onWait`), or fails at once with `noWait`.
Status LockQuoteCache(const std::string& cacheDir, bool noWait, const WaitNotice& onWait,
                      std::optional<DirectoryLock>& lock);

// Writes the answer for `date` as its quote file when the import accepts it: every row read as the
// import reads it (header, code, date, prices, volume, no code twice) and dated `date`. A refused
// answer is kept as RefusedDayFile, and the refusal names it.
Status CacheDay(const std::string& path, int32_t date, const std::string& text);

// Writes another file of the cache (the listed issues, TOPIX), flushed as a day is.
Status CacheFile(const std::string& path, const std::string& text);

// The days among `dayFiles` (of `days`) that an import's `refusal` lays the fault at, as the file or
// as the day, moved aside to their RefusedDayFile; the files they went to.
std::vector<std::string> SetRefusedDaysAside(const std::vector<std::string>& dayFiles, const std::vector<int32_t>& days,
                                             const Status& refusal);

}  // namespace kestrova
