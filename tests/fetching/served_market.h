#pragma once
// A market served in the data service's shapes: the calendar, one day's bars of every stock in
// pages, the listed issues and TOPIX, below a base path as the service keeps them. The same rows
// written as quote files give the import's view of that market.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "importing/quote_fixture.h"
#include "support/http_server.h"

namespace kestrova::testing {

constexpr const char* kServedBase = "/v2";

struct ServedMarket {
  std::vector<QuoteRow> rows;
  std::map<int, std::string> names;
  std::vector<int32_t> holidays;  // weekdays the calendar marks closed
  std::vector<int32_t> unserved;  // trading days in the calendar without bars yet
  std::size_t pageSize = 1000;    // bars per page

  HttpAnswer Answer(const HttpRequest& request) const;
  std::vector<int32_t> Dates() const;

  // The quotes, names and index as the files `import` reads.
  void WriteFiles(const std::string& quotes, const std::string& names, const std::string& index) const;
};

// `stocks` stocks over `days` weekdays from `first`, with Japanese names.
ServedMarket SampleServedMarket(int stocks, int32_t first, int days);

// TOPIX of a day of the market: its own deterministic values.
PriceRecord TopixOf(int32_t date);

}  // namespace kestrova::testing
