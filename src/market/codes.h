#pragma once
// The codes of the market: the stocks from the first stock code up, the market-wide series below
// it, and the three time frames that every series is kept in.

#include <array>
#include <cstdint>

#include "data/codes.h"
#include "data/workspace.h"

namespace kestrova {

// Codes below this one are the market-wide series' and are not stocks.
constexpr int kFirstStockCode = 1301;

// The market-wide series that the import and the demo market write, with their names.
constexpr int kCompositeCode = 1004;  // the composite index
constexpr int kRisingCode = 1014;     // the number of stocks that rose on a bar
constexpr int kFallingCode = 1015;    // the number of stocks that fell on a bar
constexpr const char* kCompositeName = "総合株価指数";
constexpr const char* kRisingName = "値上がり銘柄数";
constexpr const char* kFallingName = "値下がり銘柄数";

constexpr std::array<int16_t, 3> kTimeFrames = {kDaily, kWeekly, kMonthly};

}  // namespace kestrova
