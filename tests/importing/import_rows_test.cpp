// Rows as decades of real history write them: Saturday sessions before February 1989, days
// without an open, days without trade written as zeros, and prices of a hundred million yen and more.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "cli/cli.h"
#include "data/calendar.h"
#include "importing/quote_fixture.h"
#include "support/temp_dir.h"

namespace kestrova {
namespace {

using testing::QuoteForm;
using testing::QuoteRow;
using testing::TempDir;

// A per-stock file as price sites export it, with an adjusted close the import does not read.
const char* const kPerStockHistory =
    "Date,Open,High,Low,Close,Adj Close,Volume\n"
    "1988-12-23,0,1010,990,1000,1000,5000\n"      // the first day: opens at its own close
    "1988-12-24,1005,1020,1000,1015,1015,3000\n"  // a Saturday session
    "1988-12-26,0,1030,1020,1025,1025,4000\n"     // the close before is below the low
    "1988-12-27,,1030,1010,1012,1012,4000\n"      // an empty open; the close before is inside
    "1988-12-28,0,1000,990,995,995,4000\n"        // the close before is above the high
    "1988-12-29,0,0,0,0,0,0\n"                    // no trade
    "1988-12-30,0,1000,980,990,990,100\n"         // the close before is that of the last trade
    "1989-01-28,1000,1000,1000,1000,1000,1\n";    // the last Saturday session

// A second stock that traded on each of those days, so that no day is a partial one.
const char* const kOtherStock =
    "Date,Open,High,Low,Close,Adj Close,Volume\n"
    "1988-12-23,500,500,500,500,500,100\n1988-12-24,500,500,500,500,500,100\n"
    "1988-12-26,500,500,500,500,500,100\n1988-12-27,500,500,500,500,500,100\n"
    "1988-12-28,500,500,500,500,500,100\n1988-12-29,500,500,500,500,500,100\n"
    "1988-12-30,500,500,500,500,500,100\n1989-01-28,500,500,500,500,500,100\n";

TEST(ImportRows, APerStockHistoryImportsItsSaturdaysMissingOpensAndDaysWithoutTrade) {
  TempDir temp;
  const std::string file = temp.path() + "in/7203.T.csv", dir = temp.path() + "data/";
  testing::WriteText(file, kPerStockHistory);
  testing::WriteText(temp.path() + "in/6758.T.csv", kOtherStock);
  testing::CliRun run = testing::Import(dir, {file, temp.path() + "in/6758.T.csv"});
  ASSERT_EQ(run.code, kExitOk) << run.err;
  EXPECT_NE(run.out.find("始値のない行 5 行: 前日の終値で補いました\n  7203 1988/12/23\n  7203 1988/12/26\n"
                         "  7203 1988/12/27\n  7203 1988/12/28\n  7203 1988/12/30\n"),
            std::string::npos)
      << run.out;

  const std::vector<std::pair<int32_t, float>> days = {{19881223, 1000}, {19881224, 1005}, {19881226, 1020},
                                                       {19881227, 1025}, {19881228, 1000}, {19881229, 0},
                                                       {19881230, 995},  {19890128, 1000}};
  Calendar daily;
  ASSERT_TRUE(LoadCalendar(dir, kDaily, daily));
  const std::vector<PriceRecord> records = ReadPriceRecords(dir, kDaily, 7203);
  for (std::size_t i = 0; i < days.size(); ++i) {
    int slot = kSlots - static_cast<int>(days.size()) + static_cast<int>(i);
    EXPECT_EQ(daily.CalendarDate[slot + 1], days[i].first);
    EXPECT_EQ(records[slot].open, days[i].second) << days[i].first;
  }
  EXPECT_EQ(records[kSlots - 3].close, 0.0f);  // the day without trade is stored empty
  EXPECT_EQ(records[kSlots - 2].volume, 100);

  const std::string refused = temp.path() + "refused/";
  run = testing::Import(refused, {file, temp.path() + "in/6758.T.csv"}, {"--refuse-missing-open"});
  EXPECT_EQ(run.code, kExitFailure);
  EXPECT_EQ(run.err, "kestrova-cli import: " + file +
                         " 2 行目 Open 列: 0 ですが、ほかに値のある列があります (High, Low, Close, Volume): '0'\n");
  EXPECT_FALSE(std::filesystem::exists(refused));
}

// Prices all 0, with a volume of 0 or none, are a day without trade, as empty prices are.
TEST(ImportRows, RowsOfZerosAreDaysWithoutTrade) {
  const std::string before =
      "Date,Code,O,H,L,C,Vo,AdjFactor\n2016-09-20,16100,1500,1510,1490,1505,1000,1\n"
      "2016-09-20,72030,3100,3120,3080,3110,9000,1\n";
  const std::string after =
      "2016-09-21,72030,3110,3130,3100,3120,8000,1\n2016-09-23,16100,1505,1520,1500,1510,900,1\n"
      "2016-09-23,72030,3120,3140,3110,3130,7000,1\n";
  TempDir temp;
  testing::WriteText(temp.path() + "empty.csv", before + "2016-09-21,16100,,,,,,1\n" + after);
  ASSERT_EQ(testing::Import(temp.path() + "empty", {temp.path() + "empty.csv"}).code, kExitOk);
  int cases = 0;
  for (const char* zeros : {"0,0,0,0,0", "0,0,0,0,", "0.0,0,0,0,0.0", ",0,0,0,0"}) {
    SCOPED_TRACE(zeros);
    const std::string dir = temp.path() + "zeros" + std::to_string(++cases);
    testing::WriteText(dir + ".csv", before + "2016-09-21,16100," + zeros + ",1\n" + after);
    testing::CliRun run = testing::Import(dir, {dir + ".csv"});
    ASSERT_EQ(run.code, kExitOk) << run.err;
    EXPECT_EQ(run.out.find("始値のない行"), std::string::npos) << run.out;
    EXPECT_EQ(testing::DifferentFiles(dir, temp.path() + "empty"), std::vector<std::string>{});
  }
}

// A stock above ¥100,000,000 (one traded at ¥167,899,136 in 2000) and one at the ¥1,000,000,000
// that no price exceeds keep their prices exactly in the daily, weekly and monthly files.
TEST(ImportRows, LargePricesKeepTheirValueInEveryTimeFrame) {
  constexpr float kRecord = 167899136;
  const std::vector<int32_t> dates = testing::Weekdays(20000207, 30);
  std::vector<QuoteRow> rows;
  for (std::size_t day = 0; day < dates.size(); ++day) {
    float price = 150000000 + 262144 * static_cast<float>(day);  // whole steps of a float at this size
    float high = day == 20 ? kRecord : price + 262144;
    rows.push_back({dates[day], 8035, {price, high, price, price, 10, 0}, 1});
    rows.push_back({dates[day], 9984, {1e9f, 1e9f, 1e9f, 1e9f, 1, 0}, 1});
  }
  TempDir temp;
  testing::WriteText(temp.path() + "q.csv", testing::QuotesCsv(rows, QuoteForm::kVersion2));
  ASSERT_EQ(testing::Import(temp.path() + "data", {temp.path() + "q.csv"}).code, kExitOk);
  for (int16_t frame : {kDaily, kWeekly, kMonthly}) {
    SCOPED_TRACE(frame);
    const std::vector<PriceRecord> records = ReadPriceRecords(temp.path() + "data/", frame, 8035);
    float highest = 0;
    for (const PriceRecord& record : records) highest = std::max(highest, record.high);
    EXPECT_EQ(highest, kRecord);
    EXPECT_EQ(records[kSlots - 1].close, rows[rows.size() - 2].bar.close);
    EXPECT_EQ(ReadPriceRecords(temp.path() + "data/", frame, 9984)[kSlots - 1].high, 1e9f);
  }
}

}  // namespace
}  // namespace kestrova
