#pragma once
// A small market for the window tests, written with the driver file into one directory.
//
// Breadth: series 1015 closes at 100 throughout; series 1014 at 100 up to slot 149, 150 up to slot
// 249 and 80 from slot 250, so the ratio is 100 up to slot 149, rises by 2.5 a slot to 150 at slot
// 169, stays there, falls by 3.5 a slot from slot 250 to 80 at slot 269 and stays there.
// Stocks: the table lists 1000 (skipped), 1301 (falls all along), 1332 (rises all along) and 1333
// (falls to slot 250, rises by 5 a slot to 800 at slot 280, then falls again).

#include <cstdint>
#include <string>

namespace kestrova::testing {

constexpr int kUiFirstDate = 20041101;

void WriteUiMarket(const std::string& dir);

// Seven years of the exchange's daily quotes, from April 2019 to March 2026 on the market's trading days,
// imported into a data directory as a user imports them: stocks 1301 and 1332 trade every day, except
// 1301 on kNoTradeDay (its prices empty); the monthly calendar holds the 84 months after 216 empty
// slots. The driver file names the directory.
constexpr int32_t kSevenYearsFirstDay = 20190401;
constexpr int32_t kSevenYearsLastDay = 20260331;
constexpr int32_t kNoTradeDay = 20260304;
void ImportSevenYearMarket(const std::string& dir);

}  // namespace kestrova::testing
