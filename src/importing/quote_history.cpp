/*
 * Reads the quote inputs once into a Quotes held behind a pointer. BuildDaily then builds the
 * daily market for a prefix of the quote dates: it merges the first last + 1 dates with no old
 * directory and takes the stocks whose first row lies in that prefix. It then runs a
 * DirectoryBuilder in daily-market scope over the shared set. The mutex keeps builds one at a time
 * because each changes the BuildState carried to the next.
 */
#include "importing/quote_history.h"

#include <mutex>
#include <set>

#include "importing/build_plan.h"
#include "importing/directory_builder.h"
#include "importing/old_directory.h"
#include "importing/quote_set.h"

namespace kestrova {

struct QuoteHistory::Quotes {
  std::mutex building;  // one market built at a time: each takes what the one before leaves
  BuildState built;
  QuoteSet set;
  Listing listing;
  std::set<int> leftOut;  // funds, unless they are included
  std::vector<int32_t> dates;
  bool indexFromFile = false;
  bool allowPartialDays = false;
  bool includeFunds = false;
};

QuoteHistory::QuoteHistory() : quotes_(std::make_unique<Quotes>()) {}
QuoteHistory::~QuoteHistory() = default;

Status QuoteHistory::Read(const QuoteInputs& inputs) {
  if (Status status = ReadQuoteInputs(inputs, nullptr, quotes_->set, quotes_->listing); !status) return status;
  // The dates are copied once, so dates() costs nothing per call.
  quotes_->dates = quotes_->set.dates();
  quotes_->indexFromFile = !inputs.indexFile.empty();
  quotes_->allowPartialDays = inputs.allowPartialDays;
  quotes_->includeFunds = inputs.includeFunds;
  if (!inputs.includeFunds) quotes_->leftOut = quotes_->listing.history.AlwaysFunds();
  return Status::Ok();
}

const std::vector<int32_t>& QuoteHistory::dates() const { return quotes_->dates; }

const ListingHistory& QuoteHistory::listing() const { return quotes_->listing.history; }

const std::vector<RepeatedCode>& QuoteHistory::repeatedNames() const { return quotes_->listing.repeated; }

bool QuoteHistory::leavesOutFunds() const { return !quotes_->includeFunds; }

Status QuoteHistory::BuildDaily(std::size_t last, const std::string& dir, Store& store) const {
  std::lock_guard<std::mutex> building(quotes_->building);
  const std::vector<int32_t>& dates = quotes_->dates;
  OldDirectory none;
  // With an empty old directory the merged days are exactly dates[0..last]; last = 2 takes the
  // first three dates. `last` must be below dates().size().
  MergedDays days = MergeDays(none, {dates.begin(), dates.begin() + static_cast<std::ptrdiff_t>(last) + 1});
  // The stocks whose first row is on one of the days.
  std::vector<int> stocks;
  for (int code : quotes_->set.codes()) {
    // The prefix starts at the earliest quote date, so an index of -1 here means that the stock's
    // first row lies after dates[last].
    if (days.indexOfDay[quotes_->set.firstDay(code)] >= 0) stocks.push_back(code);
  }
  BuildSource source{.oldDir = dir,
                     .old = none,
                     .quotes = quotes_->set,
                     .listedNames = quotes_->listing.names,
                     .days = days,
                     .indexFromFile = quotes_->indexFromFile,
                     .leftOut = quotes_->leftOut};
  // The builder updates quotes_->built through its reference, which is why the lock is held for
  // the whole build.
  DirectoryBuilder builder(source, dir, store, quotes_->built, BuildScope::kDailyMarket);
  return builder.Build(stocks, quotes_->allowPartialDays);
}

}  // namespace kestrova
