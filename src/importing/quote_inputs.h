#pragma once
// The first stage of an import: every input read and checked before anything is built. The same
// inputs make the walk-forward's history, which is read once and then built day by day.

#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "data/status.h"
#include "importing/name_file.h"

namespace kestrova {

class QuoteSet;
struct QuoteProgress;

// The files of an import and how their days and funds are taken.
struct QuoteInputs {
  std::vector<std::string> quoteFiles;  // files, or folders whose *.csv files are read in name order
  std::string namesFile;                // optional
  std::string indexFile;                // optional: series 1004; built from the stocks without it
  bool allowPartialDays = false;        // imports days on which only part of the market is quoted
  bool includeFunds = false;            // screens and counts the funds that the names file marks
  bool refuseMissingOpen = false;       // refuses a row without its open instead of filling it in
};

// What the names file says of the listed issues: each code's names, funds and sectors over the
// listing's dates, and its latest name and fund status, which a directory imported from it takes.
struct Listing {
  ListingHistory history;
  std::map<int, std::string> names;
  std::set<int> funds;
  std::vector<RepeatedCode> repeated;  // codes listed twice on one date: the last row counts
};

// Reads the names file, the index file and the quote files, in that order, and sorts each stock's
// rows by date; fails with one line naming the file, line and column at fault.
Status ReadQuoteInputs(const QuoteInputs& inputs, const std::function<void(const QuoteProgress&)>& onProgress,
                       QuoteSet& quotes, Listing& listing);

}  // namespace kestrova
