/*
 * Generates demo markets in temporary directories and checks their calendars, stock table, name
 * records, price files, split adjustments, rising and falling counts, breadth ratio and the range
 * of stock events. The tests that only read share one 300-stock market, built once by Market(), so
 * none of them may write to it. The last two tests generate their own markets. The helpers read
 * table codes, the stocks that have names, adjusted bar series, and raw stored opens, so that
 * stored bytes can be compared with what the loader gives.
 */
#include "demo/demo_market.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <map>

#include "data/bar_series.h"
#include "data/calendar.h"
#include "data/file_io.h"
#include "data/stock_table.h"
#include "indicators/breadth.h"
#include "market/codes.h"
#include "market/dates.h"
#include "support/temp_dir.h"

namespace kestrova {
namespace {

using testing::TempDir;

constexpr int32_t kLastDate = 20250613;
constexpr int kStocks = 300;

// One market for every test that only reads it.
struct GeneratedMarket {
  TempDir dir;
  // A failed generation is kept in status instead of stopping; the calendar test asserts on it and
  // prints its message.
  Status status = GenerateDemoMarket(dir.path(), {kStocks, 1, kLastDate});
};

const GeneratedMarket& Market() {
  // Built on the first call and shared by every later one, so the market is generated once per
  // test run.
  static const GeneratedMarket market;
  return market;
}

std::vector<float> TableCodes(const std::string& dir) {
  std::vector<float> codes;
  StockTableReader table;
  // A table that cannot be opened gives no codes.
  if (!table.Open(dir)) return codes;
  while (!table.AtEnd()) codes.push_back(table.NextCode());
  return codes;
}

// The stocks the screening visits: table codes from 1301 with a matching name record.
std::vector<float> NamedStocks(const std::string& dir) {
  std::vector<float> stocks;
  std::string name;
  for (float code : TableCodes(dir)) {
    // Codes below 1301 are left out; the market series 1001, 1004, 1014 and 1015 are among them.
    if (code >= 1301 && LookupStockName(dir, code, name)) stocks.push_back(code);
  }
  return stocks;
}

BarSeries LoadAdjusted(const std::string& dir, int16_t timeFrame, float code) {
  BarSeries bars;
  // The code must be set before loading, since it picks which price file LoadBarSeries reads.
  bars.CurrentCode = code;
  LoadBarSeries(dir, timeFrame, bars);
  AdjustBarSeries(bars);
  return bars;
}

// The opens as stored, before the loader repairs empty bars.
std::vector<float> StoredOpens(const std::string& dir, int16_t timeFrame, int code) {
  std::string bytes = ReadWholeFile(PriceFilePath(dir, timeFrame, code)).value_or("");
  // A missing file reads as empty, which gives no opens; otherwise the first float of each
  // fixed-size record is copied out.
  std::vector<float> opens(bytes.size() / kPriceRecordSize);
  for (std::size_t i = 0; i < opens.size(); ++i) std::memcpy(&opens[i], &bytes[i * kPriceRecordSize], sizeof(float));
  return opens;
}

// c_encoding gives 0 for Sunday through 6 for Saturday, so trading days must fall in 1 to 5.
int DayOfWeek(int32_t date) { return static_cast<int>(std::chrono::weekday{ToSysDays(date)}.c_encoding()); }

TEST(DemoMarketTest, CalendarsEndOnTheLastDateWithOneTradingDayPerBar) {
  const std::string& dir = Market().dir.path();
  ASSERT_TRUE(Market().status) << Market().status.message();
  std::array<Calendar, 3> calendars;
  for (std::size_t i = 0; i < kTimeFrames.size(); ++i) {
    ASSERT_TRUE(LoadCalendar(dir, kTimeFrames[i], calendars[i]));
    const auto& dates = calendars[i].CalendarDate;
    EXPECT_EQ(dates[kSlots], kLastDate);
    for (int slot = 1; slot <= kSlots; ++slot) {
      int weekday = DayOfWeek(dates[slot]), monthDay = dates[slot] % 10000;
      EXPECT_TRUE(weekday >= 1 && weekday <= 5) << dates[slot];
      // monthDay is MMDD, so values up to 103 are January 1 to 3 (20250103 gives 103), and 1231 is
      // December 31; no trading day may fall on any of these.
      EXPECT_TRUE(monthDay > 103 && monthDay != 1231) << dates[slot];
      if (slot > 1) {
        EXPECT_LT(dates[slot - 1], dates[slot]);
      }
    }
  }
  // Counting back 299 months from June 2025 reaches July 2000.
  EXPECT_EQ(calendars[2].CalendarDate[1] / 100, 200007);  // 300 months
  // Within the daily range, a weekly or monthly date is the last trading day of its week or month.
  const Calendar& daily = calendars[0];
  for (int slot = 1; slot < kSlots; ++slot) {
    int32_t day = daily.CalendarDate[slot], next = daily.CalendarDate[slot + 1];
    // A week ends when the next trading day comes on an earlier or the same weekday (Friday 5 then
    // Monday 1), or at least 7 days later, which covers a skipped week such as Wednesday followed
    // by Thursday of the next week.
    bool weekEnds = (ToSysDays(next) - ToSysDays(day)).count() >= 7 || DayOfWeek(next) <= DayOfWeek(day);
    bool monthEnds = next / 100 != day / 100;
    // FindCalendarSlot is positive exactly when the date is present in that calendar.
    EXPECT_EQ(FindCalendarSlot(calendars[1], day) > 0, weekEnds) << day;
    EXPECT_EQ(FindCalendarSlot(calendars[2], day) > 0, monthEnds) << day;
  }
}

TEST(DemoMarketTest, EveryNamedStockOfTheTableHasItsPriceFiles) {
  const std::string& dir = Market().dir.path();
  std::vector<float> codes = TableCodes(dir);
  EXPECT_TRUE(std::is_sorted(codes.begin(), codes.end()));
  for (float series : {1001.0f, 1004.0f, 1014.0f, 1015.0f}) {
    EXPECT_NE(std::find(codes.begin(), codes.end(), series), codes.end()) << series;
  }
  std::vector<float> stocks = NamedStocks(dir);
  EXPECT_EQ(stocks.size(), static_cast<std::size_t>(kStocks));
  // More table codes from 1301 up than named stocks means some table entries have no name record,
  // and the screening must skip them.
  EXPECT_GT(std::count_if(codes.begin(), codes.end(), [](float code) { return code >= 1301; }), kStocks);
  for (float code : stocks) {
    std::string name;
    LookupStockName(dir, code, name);
    // A '?' would show a character that found no CP932 form when the name was encoded.
    EXPECT_EQ(name.find('?'), std::string::npos) << code << name;
    EXPECT_NE(name[0], ' ') << code;
    for (int16_t timeFrame : kTimeFrames) {
      std::error_code error;
      // Every price file holds kSlots records, however short the stock's listing.
      EXPECT_EQ(std::filesystem::file_size(PriceFilePath(dir, timeFrame, int(code)), error), kSlots * kPriceRecordSize)
          << code << " " << timeFrame;
    }
  }
}

TEST(DemoMarketTest, AdjustedSeriesStayContinuousAcrossSplitsAndConsolidations) {
  const std::string& dir = Market().dir.path();
  std::map<bool, int> events;  // by split (true) or consolidation (false)
  for (float code : NamedStocks(dir)) {
    for (int16_t timeFrame : kTimeFrames) {
      BarSeries bars = LoadAdjusted(dir, timeFrame, code);
      for (int slot = int(bars.FirstBar) + 1; slot <= int(bars.LastBar); ++slot) {
        // AdjustPct is zero except on a bar where the share count changes.
        if (bars.AdjustPct[slot] == 0) continue;
        double factor = 1 + bars.AdjustPct[slot] / 100.0;
        double rawGap = bars.OpenRaw[slot] / bars.CloseRaw[slot - 1];
        double adjustedGap = bars.AdjOpen[slot] / bars.AdjClose[slot - 1];
        // For a 2-for-1 split AdjustPct is 100, so the factor is 2, and a raw open near half the
        // previous close gives rawGap about 0.5; the product is then near 1 and its log lies
        // within 0.15.
        EXPECT_LT(std::abs(std::log(rawGap * factor)), 0.15) << code << " tf" << timeFrame << " slot " << slot;
        EXPECT_LT(std::abs(std::log(adjustedGap)), 0.15) << code << " tf" << timeFrame << " slot " << slot;
        // A factor above 1 is counted as a split, below 1 as a consolidation.
        ++events[factor > 1];
      }
    }
  }
  EXPECT_GT(events[true], 0);
  EXPECT_GT(events[false], 0);
}

TEST(DemoMarketTest, RisingAndFallingCountsMatchTheStocks) {
  const std::string& dir = Market().dir.path();
  std::vector<float> stocks = NamedStocks(dir);
  for (int16_t timeFrame : kTimeFrames) {
    Series rising{}, falling{};
    for (float code : stocks) {
      BarSeries bars = LoadAdjusted(dir, timeFrame, code);
      for (int slot = 2; slot <= int(bars.LastBar); ++slot) {
        // A zero previous close, as before a listing, has no base to compare with.
        if (bars.CloseRaw[slot - 1] == 0) continue;
        // The previous close restated on this bar's share scale.
        auto base = static_cast<float>(double(bars.CloseRaw[slot - 1]) * (1.0 / (1 + bars.AdjustPct[slot] / 100.0)));
        rising[slot] += bars.CloseRaw[slot] > base;
        falling[slot] += bars.CloseRaw[slot] < base;
      }
    }
    BarSeries scratch;
    PriceArrays rises, falls;
    // Series 1014 holds the rising counts and 1015 the falling counts, both in Close.
    LoadSeriesInto(dir, timeFrame, 1014, rises, scratch);
    LoadSeriesInto(dir, timeFrame, 1015, falls, scratch);
    for (int slot = 2; slot <= kSlots; ++slot) {
      EXPECT_EQ(rises.Close[slot], rising[slot]) << "tf" << timeFrame << " slot " << slot;
      EXPECT_EQ(falls.Close[slot], falling[slot]) << "tf" << timeFrame << " slot " << slot;
      // The count series store the same value as open and close, and a positive volume.
      EXPECT_EQ(rises.Open[slot], rises.Close[slot]);
      EXPECT_GT(rises.Volume[slot], 0);
    }
  }
}

TEST(DemoMarketTest, BreadthRatioStaysMostlyNormalAndMakesAVBottomInTheCrash) {
  Workspace ws;
  std::vector<int> written = ComputeBreadthRatio(Market().dir.path(), kDaily, ws.BreadthRatio, ws.bars);
  ASSERT_EQ(written.size(), 281u);
  int normal = 0, vBottoms = 0;
  // The normal band is 70 to 130 inclusive.
  for (int slot : written) normal += ws.BreadthRatio[slot] >= 70 && ws.BreadthRatio[slot] <= 130;
  for (int slot = 101; slot <= kSlots; ++slot) {
    float r0 = ws.BreadthRatio[slot], r1 = ws.BreadthRatio[slot - 1], r2 = ws.BreadthRatio[slot - 2];
    // A V bottom is a ratio of at most 70, reached from one no lower, followed by a rise.
    vBottoms += r1 <= 70 && r2 >= r1 && r1 < r0;
  }
  // Integer division gives 224, so more than 224 of the 281 written ratios must lie in the band.
  EXPECT_GT(normal, 281 * 8 / 10);
  EXPECT_GT(vBottoms, 0);
}

TEST(DemoMarketTest, HoldsListingsDelistingsHaltsThinAndPennyStocksAndIndexLevels) {
  const std::string& dir = Market().dir.path();
  int listings = 0, delistings = 0, halts = 0, splits = 0, thin = 0, penny = 0, above10000 = 0;
  for (float code : NamedStocks(dir)) {
    BarSeries bars = LoadAdjusted(dir, kDaily, code);
    int first = int(bars.FirstBar), last = int(bars.LastBar);
    // The stored opens are read because the loader repairs empty bars; a halt shows only as a zero
    // open in the file.
    std::vector<float> opens = StoredOpens(dir, kDaily, int(code));
    listings += first > 1;
    delistings += last < kSlots;
    halts += std::count(opens.begin() + first, opens.begin() + last, 0.0f) > 0;
    double volume = 0;
    for (int slot = std::max(first, last - 99); slot <= last; ++slot) volume += bars.Volume[slot];
    // The average volume is taken over up to the last 100 bars; a stock listed for 40 bars is
    // divided by 40, not 100.
    thin += volume / std::min(100, last - first + 1) < 500;
    for (int slot = first; slot <= last; ++slot) {
      splits += bars.AdjustPct[slot] != 0;
      penny += bars.CloseRaw[slot] < 50;
      above10000 += bars.CloseRaw[slot] >= 10000;
    }
  }
  EXPECT_GT(listings, 0);
  EXPECT_GT(delistings, 0);
  EXPECT_GT(halts, 0);
  EXPECT_GT(splits, 0);
  EXPECT_GT(thin, 0);
  EXPECT_GT(penny, 0);
  EXPECT_GT(above10000, 0);
  for (int16_t timeFrame : kTimeFrames) {
    BarSeries index = LoadAdjusted(dir, timeFrame, 1004);
    // The index covers every slot, from the first to kSlots.
    ASSERT_EQ(index.FirstBar, 1);
    ASSERT_EQ(index.LastBar, kSlots);
    auto [low, high] = std::minmax_element(index.CloseRaw.begin() + 1, index.CloseRaw.end());
    EXPECT_GE(*low, 800);
    EXPECT_LE(*high, 3500);
  }
}

TEST(DemoMarketTest, SameSeedWritesTheSameBytesAndAnotherSeedAnotherMarket) {
  TempDir first, second, third;
  ASSERT_TRUE(GenerateDemoMarket(first.path(), {20, 5, kLastDate}));
  ASSERT_TRUE(GenerateDemoMarket(second.path(), {20, 5, kLastDate}));
  ASSERT_TRUE(GenerateDemoMarket(third.path(), {20, 6, kLastDate}));
  int files = 0;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(first.path())) {
    if (!entry.is_regular_file()) continue;
    std::string relative = std::filesystem::relative(entry.path(), first.path()).string();
    EXPECT_EQ(ReadWholeFile(entry.path().string()), ReadWholeFile(second.path() + relative)) << relative;
    ++files;
  }
  // 3 + 11 + 72 + 1 makes 87 files: 24 price files in each of the three time frames.
  EXPECT_EQ(files, 3 + 11 + 3 * 24 + 1);  // calendars, table and names, 20 stocks and 4 market series, the mark
  // An empty directory gives the price file's path relative to any market, so it can be joined to
  // each.
  std::string index = PriceFilePath("", kDaily, 1004);
  EXPECT_NE(ReadWholeFile(first.path() + index), ReadWholeFile(third.path() + index));
}

TEST(DemoMarketTest, RefusesBadOptionsBeforeWritingAnything) {
  TempDir dir;
  // Refused in turn: zero stocks, one past kMaxDemoStocks, a last date too early, and a date that
  // does not exist.
  for (DemoOptions options : {DemoOptions{0, 1, kLastDate}, DemoOptions{kMaxDemoStocks + 1, 1, kLastDate},
                              DemoOptions{10, 1, 19961231}, DemoOptions{10, 1, 20250230}}) {
    EXPECT_FALSE(GenerateDemoMarket(dir.path() + "market", options)) << options.stocks << " " << options.lastDate;
  }
  // A refusal must not even create the target directory.
  EXPECT_FALSE(std::filesystem::exists(dir.path() + "market"));
}

}  // namespace
}  // namespace kestrova
