/*
 * Generates a complete simulated market directory. GenerateDemoMarket checks the options, builds
 * the trading days and the 300 slots of each time frame, and writes the calendars. It then
 * simulates the stocks one at a time: each stock's history is added to the index sums and breadth
 * counts and written out before the next stock. The index and breadth series follow from those
 * totals, then the demo mark, which fingerprints files written before it, and last the code table
 * and names.
 */
#include "demo/demo_market.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <utility>
#include <vector>

#include "data/data_writer.h"
#include "data/workspace.h"
#include "demo/demo_mark.h"
#include "demo/index_sums.h"
#include "demo/market_factors.h"
#include "demo/sectors.h"
#include "demo/stock_path.h"
#include "demo/stock_universe.h"
#include "market/codes.h"
#include "market/dates.h"
#include "market/market_series.h"
#include "market/period_bars.h"
#include "market/trading_calendar.h"

namespace kestrova {

namespace {

constexpr int kHistoryMonths = 312;   // the 300 monthly bars and a year before them
constexpr int kAverageMembers = 225;  // stocks of the price-weighted average 1001
// IndexDayBars scales each index so that the geometric mean of its lowest and highest close
// becomes this value.
constexpr double kAverageMiddle = 22000;
constexpr double kCompositeMiddle = 1750;

struct MarketSeriesCode {
  int code;
  const char* name;
};
constexpr MarketSeriesCode kAverageSeries = {1001, "平均株価"};
constexpr MarketSeriesCode kCompositeSeries = {kCompositeCode, kCompositeName};
constexpr MarketSeriesCode kRisingSeries = {kRisingCode, kRisingName};
constexpr MarketSeriesCode kFallingSeries = {kFallingCode, kFallingName};

struct MarketDays {
  std::vector<int32_t> dates;                  // every simulated trading day
  std::array<std::vector<Period>, 3> periods;  // the 300 slots of each time frame
};

// Everything gathered over the stocks for the market-wide series.
struct MarketTotals {
  explicit MarketTotals(int dayCount) : composite(dayCount), average(dayCount) {}
  IndexSums composite, average;
  std::array<BreadthCounts, 3> breadth;
};

Status CheckOptions(const DemoOptions& options) {
  if (options.stocks < 1 || options.stocks > kMaxDemoStocks) {
    return Status::Fail("銘柄数は 1 から " + std::to_string(kMaxDemoStocks) + " までです");
  }
  // 0 is allowed and means the last trading day before today; any other value must be a real date
  // inside the range that can be stored.
  bool dateOk = options.lastDate == 0 || (IsValidDate(options.lastDate) && options.lastDate >= kEarliestDemoLastDate &&
                                          options.lastDate <= kLatestDemoLastDate);
  if (!dateOk) return Status::Fail("最終日付が不正です: " + std::to_string(options.lastDate));
  return Status::Ok();
}

MarketDays BuildMarketDays(const DemoOptions& options) {
  // A given date that is not a trading day steps back to the one before it. LastPeriods keeps the
  // last 300 periods of each time frame.
  int32_t lastDate = options.lastDate != 0 ? TradingDayOnOrBefore(options.lastDate) : TradingDayBefore(TodayInTokyo());
  MarketDays days;
  days.dates = TradingDaysBetween(MonthStartBefore(lastDate, kHistoryMonths - 1), lastDate);
  for (std::size_t i = 0; i < kTimeFrames.size(); ++i) {
    days.periods[i] = LastPeriods(days.dates, kTimeFrames[i], kSlots);
  }
  return days;
}

Status WriteCalendars(const std::string& dir, const MarketDays& days) {
  for (std::size_t i = 0; i < kTimeFrames.size(); ++i) {
    std::vector<float> stored;
    // Each slot's calendar entry is the stored form of the last trading day of its period.
    for (const Period& period : days.periods[i]) stored.push_back(StoredCalendarDate(days.dates[period.lastDay]));
    if (Status status = WriteCalendar(dir, kTimeFrames[i], stored); !status) return status;
  }
  return Status::Ok();
}

// The members of the price-weighted average: the largest companies by value on their first day.
std::vector<bool> AverageMembers(const std::vector<StockProfile>& stocks) {
  std::vector<std::pair<double, std::size_t>> values;
  // Values are negated so that the ascending sort puts the largest first, with ties in index
  // order. With fewer than 225 stocks, every stock is a member.
  for (std::size_t i = 0; i < stocks.size(); ++i) values.emplace_back(-stocks[i].shares * stocks[i].startPrice, i);
  std::sort(values.begin(), values.end());
  std::vector<bool> members(stocks.size());
  for (std::size_t i = 0; i < values.size() && i < kAverageMembers; ++i) members[values[i].second] = true;
  return members;
}

Status WriteStock(const std::string& dir, const StockProfile& stock, const StockHistory& history,
                  const MarketDays& days, MarketTotals& totals) {
  for (std::size_t i = 0; i < kTimeFrames.size(); ++i) {
    const std::vector<Period>& periods = days.periods[i];
    std::vector<PriceRecord> bars = AggregateBars(history.bars, periods);
    // Moves are counted against the stock's last close before the first slot, so the first bar of
    // each time frame also has a close to compare with.
    CountMoves(bars, LastCloseBefore(history.bars, periods.front().firstDay), totals.breadth[i]);
    if (Status status = WritePriceFile(dir, kTimeFrames[i], stock.code, bars); !status) return status;
  }
  return Status::Ok();
}

Status WriteSeries(const std::string& dir, int code, const std::array<std::vector<PriceRecord>, 3>& bars) {
  for (std::size_t i = 0; i < kTimeFrames.size(); ++i) {
    if (Status status = WritePriceFile(dir, kTimeFrames[i], code, bars[i]); !status) return status;
  }
  return Status::Ok();
}

Status WriteIndex(const std::string& dir, int code, const IndexSums& sums, double middle, const MarketDays& days) {
  // The day bars are built once and aggregated into every time frame, so the three time frames of
  // an index agree.
  std::vector<PriceRecord> dayBars = IndexDayBars(sums, days.periods[2].front().firstDay, middle);
  std::array<std::vector<PriceRecord>, 3> bars;
  for (std::size_t i = 0; i < kTimeFrames.size(); ++i) bars[i] = AggregateBars(dayBars, days.periods[i]);
  return WriteSeries(dir, code, bars);
}

Status WriteMarketSeries(const std::string& dir, const MarketTotals& totals, const MarketDays& days) {
  if (Status status = WriteIndex(dir, kAverageSeries.code, totals.average, kAverageMiddle, days); !status)
    return status;
  if (Status status = WriteIndex(dir, kCompositeCode, totals.composite, kCompositeMiddle, days); !status) {
    return status;
  }
  std::array<std::vector<PriceRecord>, 3> rising, falling;
  for (std::size_t i = 0; i < kTimeFrames.size(); ++i) {
    rising[i] = CountBars(totals.breadth[i].rising, totals.breadth[i].risingVolume);
    falling[i] = CountBars(totals.breadth[i].falling, totals.breadth[i].fallingVolume);
  }
  if (Status status = WriteSeries(dir, kRisingCode, rising); !status) return status;
  return WriteSeries(dir, kFallingCode, falling);
}

// The table lists every code in code order: the market series, the stocks and a few codes whose
// companies no longer have a name record.
Status WriteTableAndNames(const std::string& dir, const StockUniverse& universe) {
  std::vector<std::pair<int, std::string>> names;
  // The market series and stocks give both table codes and name records. The nameless codes join
  // the table only, and all codes are sorted together.
  for (const MarketSeriesCode& series : {kAverageSeries, kCompositeSeries, kRisingSeries, kFallingSeries}) {
    names.emplace_back(series.code, series.name);
  }
  for (const StockProfile& stock : universe.stocks) names.emplace_back(stock.code, stock.name);
  std::vector<float> codes;
  for (const auto& [code, name] : names) codes.push_back(static_cast<float>(code));
  for (int code : universe.namelessCodes) codes.push_back(static_cast<float>(code));
  std::sort(codes.begin(), codes.end());
  if (Status status = WriteStockTable(dir, codes); !status) return status;
  return WriteNameFiles(dir, names);
}

Status PrepareDirectory(std::string& dir) {
  // The '/' is added to the caller's string through the reference, so every later path can be
  // appended directly. Errors are reported through the error code, and a path that is not a
  // directory is refused.
  if (dir.empty() || dir.back() != '/') dir += '/';
  std::error_code error;
  std::filesystem::create_directories(dir, error);
  if (error || !std::filesystem::is_directory(dir, error)) return Status::Fail("フォルダを作成できません: " + dir);
  return Status::Ok();
}

}  // namespace

Status GenerateDemoMarket(const std::string& dataDir, const DemoOptions& options) {
  // The options are checked before the directory is created, so bad options write nothing.
  if (Status status = CheckOptions(options); !status) return status;
  std::string dir = dataDir;
  if (Status status = PrepareDirectory(dir); !status) return status;
  MarketDays days = BuildMarketDays(options);
  if (Status status = WriteCalendars(dir, days); !status) return status;

  int dayCount = static_cast<int>(days.dates.size());
  MarketFactors factors = SimulateMarketFactors(dayCount, SectorCount(), options.seed);
  StockUniverse universe = CreateStockUniverse(options.stocks, dayCount, options.seed);
  std::vector<bool> averageMembers = AverageMembers(universe.stocks);
  MarketTotals totals(dayCount);
  StockHistory history;
  for (std::size_t i = 0; i < universe.stocks.size(); ++i) {
    const StockProfile& stock = universe.stocks[i];
    SimulateStock(stock, factors, history);
    // The composite weights each stock by its share count, while the average gives each member
    // weight 1, making it price-weighted.
    AddToIndex(history, stock.shares, totals.composite);
    if (averageMembers[i]) AddToIndex(history, 1.0, totals.average);
    if (Status status = WriteStock(dir, stock, history, days, totals); !status) return status;
  }
  if (Status status = WriteMarketSeries(dir, totals, days); !status) return status;
  // The mark comes after the calendars and the rising and falling files it fingerprints; the table
  // and name files, which it does not cover, come last.
  if (Status status = WriteDemoMark(dir); !status) return status;
  return WriteTableAndNames(dir, universe);
}

}  // namespace kestrova
