#pragma once
// The daily bars of one code on the merged days, as a build makes them for one code after another:
// the old daily file's bars before their folds, replaced by the quotes of the same day, with each
// day's exact factor; then the factors carried past days without trade and folded into the prices
// (factor_folds.h).

#include <cstdint>
#include <map>
#include <vector>

#include "data/data_writer.h"
#include "importing/build_plan.h"
#include "importing/old_directory.h"
#include "importing/quote_set.h"
#include "market/factor_folds.h"

namespace kestrova {

struct DayBars {
  int firstDay = 0;                   // the merged day that bars[0] holds
  std::vector<PriceRecord> bars;      // one per merged day from firstDay on
  std::vector<double> factors;        // each day's factor: what it multiplies the earlier prices by
  std::vector<double> carried;        // what the old records before each day carry of its fold
  std::vector<PriceRecord> unfolded;  // the bars with their percentages before the first fold, when one was made
  std::vector<int> filledOpens;       // the merged days whose missing open was filled in
};

// What the old directory holds of one code's folds, by date.
struct CodeFolds {
  const std::map<int32_t, double>& factors;
  const std::map<int32_t, BarPrices>& prices;
  bool pricesRecorded = false;
};

// A stock's day whose open the quotes lacked.
struct FilledOpen {
  int code = 0;
  int32_t date = 0;
};

// Fills `day` from its `firstDay` on with the bars before any fold: an old day's prices are those
// the directory keeps from before its folds, or its stored ones, and its factor is the exact one the
// directory holds, or the one its percentage states. With an old directory, `firstDay` is 0. A
// directory that kept no prices before its folds has them undone as nearly as single precision can,
// and one that kept no factors is taken to have folded a day sent again with the percentage it holds.
// A quote without its open opens at the close of the last traded day before it, held inside the
// day's low and high (at its own close when there is none): the loader takes a bar whose open is 0
// for a day without trade. The quotes from `from` on are ordered by date and none is before
// `firstDay`; those after the last merged day are left out.
void FillDayBars(const MergedDays& days, const std::vector<PriceRecord>& oldRecords, const CodeFolds& oldFolds,
                 const QuoteSet& set, QuoteRows::const_iterator from, QuoteRows::const_iterator to, DayBars& day);

}  // namespace kestrova
