// Every adjustment factor reaches the loader exactly: loaded and adjusted, each time frame's bars are
// the exchange's prices multiplied by every later factor, whether a whole percentage states the
// factor or not, with several factors in one week and on a day without trade.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>

#include "data/bar_series.h"
#include "data/calendar.h"
#include "importing/quote_fixture.h"
#include "market/trading_calendar.h"
#include "support/temp_dir.h"

namespace kestrova {
namespace {

using testing::QuoteForm;
using testing::QuoteRow;
using testing::TempDir;

constexpr int kDays = 80;     // 2 January to 22 April 2024: 17 weeks, 4 months
constexpr int kNoTrade = -1;  // a factor on a day without trade

struct FactorCase {
  int code;
  std::map<int, double> factors;  // by day; a negative day is a day without trade
};

const std::vector<FactorCase> kCases = {
    {2001, {{20, 0.0025}}},  // 1:400, beyond the percentage field
    {2002, {{20, 0.001}}},   // 1:1000
    {2003, {{20, 1000}}},    // 1000:1, below -99 %
    {2004, {{20, 200}}},     // 200:1
    {2005, {{20, 3}}},       // no whole percentage states 3 or 8
    {2006, {{20, 8}}},
    {2007, {{20, 1.0 / 3}, {45, 1.5}}},
    {2008, {{20, 0.01}, {21, 0.2}}},  // 30 and 31 January: one week, one month
    {2009, {{20, 0.5}, {40, 7}, {60, 0.0025}}},
    {2010, {{kNoTrade * 20, 0.5}}},
    {2011, {{20, 0.5}}},  // a whole percentage: nothing folded
};

std::vector<QuoteRow> FactorMarket(const std::vector<int32_t>& dates) {
  std::vector<int> codes;
  for (const FactorCase& c : kCases) codes.push_back(c.code);
  std::vector<QuoteRow> rows = testing::SampleMarket(codes, dates);
  for (QuoteRow& row : rows) {
    const FactorCase& c = kCases[row.code - 2001];
    int day = static_cast<int>(std::find(dates.begin(), dates.end(), row.date) - dates.begin());
    for (const auto& [at, factor] : c.factors) {
      if (at == day) row.factor = factor;
      if (at == -day) row.bar = PriceRecord{}, row.factor = factor;
    }
  }
  return rows;
}

// The exchange's prices of a day multiplied by the factors of every later day.
PriceRecord AdjustedDay(const std::vector<QuoteRow>& rows, int code, int day) {
  PriceRecord bar;
  double later = 1;
  for (int i = static_cast<int>(rows.size()) - 1; i >= 0; --i) {
    const QuoteRow& row = rows[i];
    if (row.code != code) continue;
    if (i / static_cast<int>(kCases.size()) == day) {
      bar = row.bar;
      bar.open = static_cast<float>(bar.open * later), bar.high = static_cast<float>(bar.high * later);
      bar.low = static_cast<float>(bar.low * later), bar.close = static_cast<float>(bar.close * later);
      return bar;
    }
    later *= row.factor;
  }
  return bar;
}

// The adjusted bar of the period whose last day is `last`, from the exchange's days.
PriceRecord ExpectedBar(const std::vector<QuoteRow>& rows, const std::vector<int32_t>& dates, int code,
                        int16_t timeFrame, int last) {
  PriceRecord bar;
  for (int day = last; day >= 0 && PeriodKey(dates[day], timeFrame) == PeriodKey(dates[last], timeFrame); --day) {
    PriceRecord adjusted = AdjustedDay(rows, code, day);
    if (adjusted.open == 0) continue;
    if (bar.open == 0) bar.close = adjusted.close, bar.high = adjusted.high, bar.low = adjusted.low;
    bar.open = adjusted.open;
    bar.high = std::max(bar.high, adjusted.high), bar.low = std::min(bar.low, adjusted.low);
  }
  return bar;
}

void ExpectNear(float actual, float expected, const std::string& what) {
  EXPECT_NEAR(actual, expected, std::abs(expected) * 4e-7) << what;
}

TEST(ImportFactors, AdjustedBarsAreTheExchangesPricesTimesEveryLaterFactor) {
  TempDir temp;
  const std::vector<int32_t> dates = testing::Weekdays(20240102, kDays);
  const std::vector<QuoteRow> rows = FactorMarket(dates);
  testing::WriteText(temp.path() + "q.csv", testing::QuotesCsv(rows, QuoteForm::kVersion2));
  testing::CliRun run = testing::Import(temp.path() + "data", {temp.path() + "q.csv"});
  ASSERT_EQ(run.code, 0) << run.err;
  Workspace ws;
  ws.DataDir = temp.path() + "data/";
  for (int16_t timeFrame : {kDaily, kWeekly, kMonthly}) {
    Calendar calendar;
    ASSERT_TRUE(LoadCalendar(ws.DataDir, timeFrame, calendar));
    for (const FactorCase& c : kCases) {
      ws.bars.CurrentCode = static_cast<float>(c.code);
      LoadBarSeries(ws.DataDir, timeFrame, ws.bars);
      AdjustBarSeries(ws.bars);
      for (int slot = 1; slot <= kSlots; ++slot) {
        if (calendar.CalendarRaw[slot] == 0) continue;
        int last = static_cast<int>(std::find(dates.begin(), dates.end(), calendar.CalendarDate[slot]) - dates.begin());
        PriceRecord expected = ExpectedBar(rows, dates, c.code, timeFrame, last);
        if (expected.open == 0) continue;  // the day without trade, repaired by the loader
        std::string what =
            std::to_string(c.code) + " frame " + std::to_string(timeFrame) + " slot " + std::to_string(slot);
        ExpectNear(ws.bars.AdjOpen[slot], expected.open, what + " open");
        ExpectNear(ws.bars.AdjHigh[slot], expected.high, what + " high");
        ExpectNear(ws.bars.AdjLow[slot], expected.low, what + " low");
        ExpectNear(ws.bars.AdjClose[slot], expected.close, what + " close");
      }
    }
  }
}

TEST(ImportFactors, APercentageStatesWhatItCanAndStoredPricesStayNearTheExchanges) {
  TempDir temp;
  const std::vector<int32_t> dates = testing::Weekdays(20240102, kDays);
  const std::vector<QuoteRow> rows = FactorMarket(dates);
  testing::WriteText(temp.path() + "q.csv", testing::QuotesCsv(rows, QuoteForm::kVersion1));
  ASSERT_EQ(testing::Import(temp.path() + "data", {temp.path() + "q.csv"}).code, 0);
  const std::string dir = temp.path() + "data/";
  const int day20 = kSlots - kDays + 20;
  // Nearest by ratio: 3 is stated by -67 (x3.03) and 8 by -87 (x7.69, nearer than x8.33 of -88).
  const std::vector<std::pair<int, int16_t>> percentages = {{2001, 32767}, {2002, 32767}, {2003, -99}, {2004, -99},
                                                            {2005, -67},   {2006, -87},   {2007, 200}, {2011, 100}};
  for (const auto& [code, pct] : percentages) {
    std::vector<PriceRecord> daily = ReadPriceRecords(dir, kDaily, code);
    EXPECT_EQ(daily[day20].adjustPct, pct) << code;
    // From the last factor's day on, the stored prices are the exchange's.
    if (kCases[code - 2001].factors.size() == 1) {
      EXPECT_EQ(daily[day20].close, rows[20 * kCases.size() + (code - 2001)].bar.close) << code;
    }
  }
  // Stored raw prices before 3:1 differ from the exchange's only by what -67 leaves: 3 x 0.33.
  EXPECT_EQ(ReadPriceRecords(dir, kDaily, 2005)[day20 - 1].close,
            static_cast<float>(rows[19 * kCases.size() + 4].bar.close * 0.99));
  EXPECT_EQ(ReadPriceRecords(dir, kDaily, 2011)[day20 - 1].close, rows[19 * kCases.size() + 10].bar.close);
  // The week and the month of 0.01 and 0.2 carry as much of 1/500 as the field holds.
  EXPECT_EQ(ReadPriceRecords(dir, kWeekly, 2008)[kSlots - 13].adjustPct, 32767);
  EXPECT_EQ(ReadPriceRecords(dir, kMonthly, 2008)[kSlots - 4].adjustPct, 32767);
  // The factor of the day without trade belongs to the next day.
  std::vector<PriceRecord> noTrade = ReadPriceRecords(dir, kDaily, 2010);
  EXPECT_EQ(noTrade[day20].adjustPct, 0);
  EXPECT_EQ(noTrade[day20 + 1].adjustPct, 100);
}

}  // namespace
}  // namespace kestrova

namespace kestrova {
namespace {

// Day 2: 1301 rises. Day 3: both fall, none rises. Day 4: 1301 splits 1:2 without trading, 1302 stays.
// Day 5: 1301 trades at half its last close (unchanged), 1302 rises.
TEST(ImportFactors, CountsOfZeroLoadAsZeroAndASplitWithoutTradeMovesNothing) {
  TempDir temp;
  testing::WriteText(temp.path() + "q.csv",
                     "Date,Code,O,H,L,C,Vo,AdjFactor\n"
                     "2024-01-04,1301,100,100,100,100,10,1\n2024-01-04,1302,200,200,200,200,20,1\n"
                     "2024-01-05,1301,110,110,110,110,10,1\n2024-01-05,1302,200,200,200,200,20,1\n"
                     "2024-01-09,1301,105,105,105,105,10,1\n2024-01-09,1302,190,190,190,190,20,1\n"
                     "2024-01-10,1301,,,,,0,0.5\n2024-01-10,1302,190,190,190,190,20,1\n"
                     "2024-01-11,1301,52.5,52.5,52.5,52.5,10,1\n2024-01-11,1302,195,195,195,195,20,1\n");
  ASSERT_EQ(testing::Import(temp.path() + "data", {temp.path() + "q.csv"}).code, 0);
  Workspace ws;
  ws.DataDir = temp.path() + "data/";
  auto loaded = [&ws](int code) {
    ws.bars.CurrentCode = static_cast<float>(code);
    LoadBarSeries(ws.DataDir, kDaily, ws.bars);
    return std::vector<float>(ws.bars.CloseRaw.end() - 4, ws.bars.CloseRaw.end());
  };
  EXPECT_EQ(loaded(1014), (std::vector<float>{1, 0, 0, 1}));
  EXPECT_EQ(loaded(1015), (std::vector<float>{0, 2, 0, 0}));
  std::vector<float> index = loaded(1004);
  EXPECT_EQ(index[3], static_cast<float>(std::floor(index[2] * (1 + 195.0 / 190) / 2 * 100 + 0.5) / 100));
}

}  // namespace
}  // namespace kestrova
