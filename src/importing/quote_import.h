#pragma once
// Builds a data directory from the exchange's daily quotes, or rolls an imported one forward with
// newer quotes: calendars, the price files of every stock and of the market series 1004, 1014 and
// 1015 in the three time frames, the stock table and the name files. Importing a history and then
// its later days one by one gives the same directory as importing everything at once.

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "data/status.h"
#include "importing/quote_checks.h"
#include "importing/quote_files.h"

namespace kestrova {

struct ImportOptions {
  std::string dataDir;                  // created when missing; a missing trailing '/' is added
  std::vector<std::string> quoteFiles;  // files, or folders whose *.csv files are read in name order
  std::string namesFile;                // optional
  std::string indexFile;                // optional: series 1004; built from the stocks without it
  bool force = false;                   // allows writing into a directory the import did not write
  bool allowPartialDays = false;        // imports days on which only part of the market is quoted
  bool includeFunds = false;            // screens and counts the funds that the names file marks
  bool noWait = false;                  // fails at once while another import of the directory runs
  std::function<void(const QuoteProgress&)> onProgress;
  std::function<void(const std::string&)> onWait;  // a line saying what the import waits for
};

struct ImportSummary {
  std::string dataDir;  // ending in '/'
  int stocks = 0;       // stocks in the directory
  int days = 0;         // trading days read from the quotes
  int32_t firstDate = 0, lastDate = 0;  // of the quotes read
  int skippedCodes = 0;                 // codes that cannot be stored (letters, market-series range)
  int splits = 0;                       // bars whose factor is not 1
  long oldRows = 0;                     // rows older than the directory's window, ignored
  int32_t windowStart = 0;              // the earliest date an update can still change
  bool indexFromStocks = false;
  std::array<int, 3> frameBars{};       // bars in the daily, weekly and monthly calendars
  int32_t firstSearchDate = 0;          // the first day a search can pass a stock; 0 for none yet
  int fundsLeftOut = 0;                 // funds written but kept out of the table and the counts
  std::vector<PartialDay> partialDays;  // imported as they are
  std::vector<PriceJump> priceJumps;    // without a factor, by code and date
};

// Reads and checks every input before the directory is touched; fails with one line naming the
// file, line and column at fault, and then leaves the directory exactly as it was. Holds the
// directory's writer lock for the whole run and its read lock alone while it exchanges the directory.
Status ImportQuotes(const ImportOptions& options, ImportSummary& summary);

}  // namespace kestrova
