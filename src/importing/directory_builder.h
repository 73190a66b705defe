#pragma once
// Writes the files of a data directory from the plan, one code after another: the calendars, each
// stock's price files in every time frame, then the market series (1004, 1014, 1015), the stock
// table and the name files. Price files are handed to a writer thread, so the kernel's work of
// filling them goes on while the next code is built. This sequence is the one of every build: an
// import's new directory, and each daily market of the walk-forward.

#include <array>
#include <cstddef>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "data/data_writer.h"
#include "data/status.h"
#include "data/store.h"
#include "importing/background_writer.h"
#include "importing/build_plan.h"
#include "importing/day_bars.h"
#include "importing/old_directory.h"
#include "importing/quote_checks.h"
#include "importing/quote_set.h"
#include "market/codes.h"
#include "market/composite_index.h"
#include "market/factor_folds.h"
#include "market/market_series.h"

namespace kestrova {

// What a build writes: the whole directory, with the price jumps that the import reports; or the
// daily frame alone, the market of a study, for which each stock's quotes are read only from the
// days that its daily records, their rise and fall, and the index's new days depend on.
enum class BuildScope { kDirectory, kDailyMarket };

// What a build keeps for the next one from the same quotes: the index built from the stocks, and
// by code the number of the row that a daily market read the stock from.
struct BuildState {
  StockIndex index;
  std::vector<std::size_t> firstRead = std::vector<std::size_t>(kMaxCode + 1);
};

// What a build reads.
struct BuildSource {
  const std::string& oldDir;  // the old directory's files, when `old` is present
  const OldDirectory& old;
  const QuoteSet& quotes;
  const std::map<int, std::string>& listedNames;  // from the names file
  const MergedDays& days;
  bool indexFromFile = false;
  const std::set<int>& leftOut;  // funds: written, but kept out of the stock table and the counts
};

class DirectoryBuilder {
 public:
  // Writes into `out` of `store`, where the old directory is read too. The index built from the
  // stocks is taken from `state` for the days it has composed, and composed from there on.
  DirectoryBuilder(const BuildSource& source, const std::string& out, Store& store, BuildState& state,
                   BuildScope scope = BuildScope::kDirectory);

  // Writes the directory of `stocks`. Refuses a day the quotes bring on which only part of
  // the market is quoted, unless `allowPartialDays`.
  Status Build(const std::vector<int>& stocks, bool allowPartialDays);

  // The slots of each time frame (the daily one alone for a daily market).
  const std::array<FramePlan, 3>& plans() const { return plans_; }
  // The days the quotes bring on which only part of the market is quoted; known once the stocks
  // are written.
  const std::vector<PartialDay>& partialDays() const { return partialDays_; }
  const std::vector<PriceJump>& jumps() const { return jumps_; }
  // The days whose open was filled in, by code and date.
  const std::vector<FilledOpen>& filledOpens() const { return filledOpens_; }
  // The factors of the new daily window that the percentages state only nearly, and the prices
  // before the folds of its days that carry one (a whole directory).
  const HeldFolds& folds() const { return folds_; }

 private:
  Status WriteCalendars() const;
  Status WriteStock(int code);
  std::vector<PartialDay> PartialDays() const;
  Status WriteMarketSeries();
  Status WriteCountSeries(int code, std::size_t frame, const std::vector<PriceRecord>& counted);
  Status WriteTableAndNames(const std::vector<int>& stocks) const;
  Status ReadRowsNeeded(int code, QuoteRows::const_iterator& first);
  void NoteFilledOpens(int code);
  std::vector<PriceRecord> CodeRecords(int code, std::size_t frame, const std::vector<Fold>& dayFolds) const;
  void NoteHeldFolds(int code, bool folded);
  void CountOldTrades();
  std::vector<PriceRecord> OldRecords(int16_t timeFrame, int code, bool needed) const;
  Status WriteLater(int16_t timeFrame, int code, std::vector<PriceRecord> records);

  BuildSource source_;
  const std::string& out_;
  Store& store_;  // of both directories
  BuildScope scope_;
  std::size_t frames_;
  BuildState& state_;
  int composeFrom_ = 0;  // the first day of the index composed by this build
  int neededFrom_ = 0;   // the first day whose bars a daily market writes or adds to the index
  std::array<FramePlan, 3> plans_;
  std::array<BreadthCounts, 3> breadth_;
  QuoteRows rows_;  // of the code being built, as far as the build reads them
  DayBars day_;     // of the code being built
  std::vector<PriceJump> jumps_;
  std::vector<FilledOpen> filledOpens_;
  std::vector<PartialDay> partialDays_;
  HeldFolds folds_;
  std::vector<int> oldTrades_;  // by merged day: the stocks with a bar, counted when there is an old directory
  BackgroundWriter writer_;     // last: it finishes its writes before the rest goes
};

}  // namespace kestrova
