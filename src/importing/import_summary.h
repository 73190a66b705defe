#pragma once
// What an import reports: the stocks and days it read, what it left out, the length of each time
// frame, and the days and prices the user may want to look at.

#include <array>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "importing/build_plan.h"
#include "importing/day_bars.h"
#include "importing/name_file.h"
#include "importing/quote_checks.h"
#include "importing/quote_set.h"

namespace kestrova {

struct ImportSummary {
  std::string dataDir;                  // ending in '/'
  int stocks = 0;                       // stocks in the directory
  int days = 0;                         // trading days read from the quotes
  int32_t firstDate = 0, lastDate = 0;  // of the quotes read
  int skippedCodes = 0;                 // codes that cannot be stored (letters, market-series range)
  int splits = 0;                       // bars whose factor is not 1
  long oldRows = 0;                     // rows older than the directory's window, ignored
  int32_t windowStart = 0;              // the earliest date an update can still change
  bool indexFromStocks = false;
  std::array<int, 3> frameBars{};           // bars in the daily, weekly and monthly calendars
  int32_t firstSearchDate = 0;              // the first day a search can pass a stock; 0 for none yet
  int fundsLeftOut = 0;                     // funds written but kept out of the table and the counts
  std::vector<PartialDay> partialDays;      // imported as they are
  std::vector<PriceJump> priceJumps;        // without a factor, by code and date
  std::vector<RepeatedCode> repeatedNames;  // codes the names file lists twice: the last row counts
  std::vector<FilledOpen> filledOpens;      // rows without their open, by code and date
};

// The quotes read against the planned days, and the directory's stocks and those left out of it.
void SummarizeQuotes(const QuoteSet& quotes, const MergedDays& days, const std::vector<int>& stocks,
                     const std::set<int>& leftOut, ImportSummary& summary);

// The bars of each time frame and the first day on which a stock has the 101 bars a search needs.
void SummarizeFrames(const std::array<FramePlan, 3>& plans, ImportSummary& summary);

}  // namespace kestrova
