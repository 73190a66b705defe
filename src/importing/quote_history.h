#pragma once
// The quotes of an import read once, and the daily market that importing them up to any of their days
// into an empty directory would have built: only what was known on that day (its rows, their
// factors, the index and the breadth series built from them) reaches it.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "data/status.h"
#include "data/store.h"
#include "importing/quote_inputs.h"
#include "market/listing_history.h"

namespace kestrova {

class QuoteHistory {
 public:
  QuoteHistory();
  ~QuoteHistory();
  QuoteHistory(const QuoteHistory&) = delete;
  QuoteHistory& operator=(const QuoteHistory&) = delete;

  // Reads and checks the inputs as the import does.
  Status Read(const QuoteInputs& inputs);
  // Every trading day of the quotes, ascending.
  const std::vector<int32_t>& dates() const;
  // The names file's listings; empty without one.
  const ListingHistory& listing() const;
  // The codes it lists twice on one date, whose last row counts.
  const std::vector<RepeatedCode>& repeatedNames() const;
  // Whether the funds are kept out of the search and the counts (unless the inputs include them).
  bool leavesOutFunds() const;
  // Writes into `dir` (ending in '/', or "" for the top of a memory store) of `store` the daily part
  // of the directory that importing the quotes up to dates()[last] into an empty directory writes:
  // the daily calendar, the daily price files of the stocks and of 1004, 1014 and 1015, the stock
  // table and the name files. A dated listing leaves out of the stock table only the codes that every
  // listing gives as funds: which of the others are funds on a day is the study's to tell. Calls run one at a time;
  // each takes from the one before what no later day changes (the index built from the stocks, where each stock's rows
  // were read), so that a market costs its own days rather than the history before them when the days asked for rise.
  Status BuildDaily(std::size_t last, const std::string& dir, Store& store) const;

 private:
  struct Quotes;
  std::unique_ptr<Quotes> quotes_;
};

}  // namespace kestrova
