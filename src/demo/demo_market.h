#pragma once
// A simulated Japanese equity market written as a complete data directory, standing in for the
// application that keeps the real one current.

#include <cstdint>
#include <string>

#include "data/status.h"

namespace kestrova {

constexpr int kMaxDemoStocks = 8000;
// The history reaches 26 years back, so the last date is kept where every date of it can be stored
// as yymmdd (1970 to 2069).
constexpr int32_t kEarliestDemoLastDate = 19970101;
constexpr int32_t kLatestDemoLastDate = 20691231;

struct DemoOptions {
  int stocks = 3900;  // 1 to kMaxDemoStocks
  uint64_t seed = 1;
  int32_t lastDate = 0;  // yyyymmdd of the last daily slot (a holiday steps back to the trading day
                         // before it); 0: the last trading day before today
};

// Writes calendars, price files of every code and time frame, KARAURI.TBL, index0..index9 and the
// file that marks the directory as the demo (demo_mark.h) into
// `dataDir` (created when missing; a missing trailing '/' is added). Fails on bad options before
// writing anything, and on the first file that cannot be written.
Status GenerateDemoMarket(const std::string& dataDir, const DemoOptions& options);

}  // namespace kestrova
