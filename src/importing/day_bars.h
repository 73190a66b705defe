#pragma once
// The daily bars of one code on the merged days, as a build makes them for one code after another:
// the old daily file's bars, replaced by the quotes of the same day, with each day's factor; then the
// factors carried past days without trade and folded into the prices (factor_folds.h).

#include <cstdint>
#include <map>
#include <vector>

#include "data/data_writer.h"
#include "importing/build_plan.h"
#include "importing/quote_set.h"
#include "market/factor_folds.h"

namespace kestrova {

struct DayBars {
  int firstDay = 0;                   // the merged day that bars[0] holds
  std::vector<PriceRecord> bars;      // one per merged day from firstDay on
  std::vector<double> factors;        // each day's factor: what it multiplies the earlier prices by
  std::vector<PriceRecord> unfolded;  // the bars with their percentages before the first fold, when one was made
  std::vector<double> held;      // the exact factors behind the old days' percentages, whose folds the old bars carry
  std::vector<int> filledOpens;  // the merged days whose missing open was filled in
};

// A stock's day whose open the quotes lacked.
struct FilledOpen {
  int code = 0;
  int32_t date = 0;
};

// Fills `day` from its `firstDay` on. The factors of old days are those their percentages state:
// what those do not state (`oldFactors`, by date) was folded into the stored prices when they were
// imported, as it was for a day sent again with the same percentage; the days the quotes bring
// before such a day are folded here as they were then. With an old directory, `firstDay` is 0.
// A quote without its open opens at the close of the last traded day before it, held inside the
// day's low and high (at its own close when there is none): the loader takes a bar whose open is 0
// for a day without trade. Opens are filled before the folds, as on the quotes' first import.
// The quotes from `from` on are ordered by date and none is before `firstDay`; those after the last
// merged day are left out.
void FillDayBars(const MergedDays& days, const std::vector<PriceRecord>& oldRecords,
                 const std::map<int32_t, double>& oldFactors, const QuoteSet& set, QuoteRows::const_iterator from,
                 QuoteRows::const_iterator to, DayBars& day);

}  // namespace kestrova
