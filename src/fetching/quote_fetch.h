#pragma once
// Fetching the daily quotes that a data directory lacks: the trading days after its last day, each
// written as one version-2 quote file into the quote cache once all its pages arrived and the import
// would accept it, then the listed issues' names and TOPIX for the import. Days already in the cache
// are not asked again. A run ends within its time limit whatever the service does.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "data/status.h"
#include "fetching/http_client.h"
#include "fetching/pacing.h"
#include "fetching/quote_cache.h"
#include "fetching/service.h"

namespace kestrova {

// Days enough for 300 weekly bars.
constexpr int kDefaultDaysBack = 300 * 7;

// Long enough for the first run of the free plan, and ended long before the next evening's run.
constexpr long kDefaultMaxSeconds = 2 * 60 * 60;

struct FetchLimits {
  HttpLimits http;
  int mostPages = 100;                   // of one answer: a day of the whole market takes a few
  long maxSeconds = kDefaultMaxSeconds;  // for the whole run, waits included
};

struct FetchProgress {
  int daysDone = 0, daysLeft = 0;
  Seconds wait{0};  // the pause under way, 0 when none
  int32_t day = 0;  // yyyymmdd of the day asked for now, 0 once every day is done
};

struct FetchOptions {
  std::string dataDir;  // the day after its last day is the first day fetched
  int32_t from = 0;     // yyyymmdd given instead; 0 when not
  Plan plan;
  bool pace = true;      // false only against a test server
  std::string cacheDir;  // the quote cache, as a folder prefix
  std::string apiBase = kDefaultApiBase;
  std::string key;
  int32_t today = 0;  // yyyymmdd in Japan
  FetchLimits limits;
  std::function<void(const FetchProgress&)> onProgress;
};

struct FetchResult {
  int32_t firstDate = 0, lastDate = 0;  // the days asked for, after the plan's limits
  std::vector<std::string> dayFiles;    // the cached quote file of every trading day to import, in order
  std::vector<int32_t> days;            // the day of each of them
  std::string namesFile, indexFile;     // set when there are days to import
  bool indexRefused = false;            // the plan does not serve TOPIX: no index file
  int fetchedDays = 0, cachedDays = 0;
  int32_t firstMissing = 0;  // the first trading day the service did not have yet, or 0
};

Status FetchQuotes(const FetchOptions& options, FetchClock& clock, FetchResult& result);

}  // namespace kestrova
