// The demo market written out as quote files and imported again gives back its bars, adjustment
// percentages, names and calendars, and a search on it passes the same stocks.

#include <gtest/gtest.h>

#include "data/calendar.h"
#include "data/file_io.h"
#include "data/stock_table.h"
#include "demo/demo_market.h"
#include "importing/quote_export.h"
#include "importing/quote_fixture.h"
#include "support/temp_dir.h"

namespace kestrova {
namespace {

using testing::TempDir;

// Concatenates the encoded records from 0-based slot `from` through the last slot, so two
// directories compare equal when they differ only in slots before the imported history's first
// whole period; `records` must hold at least kSlots entries.
std::string RecordBytes(const std::vector<PriceRecord>& records, int from) {
  std::string bytes;
  for (int slot = from; slot < kSlots; ++slot) bytes += EncodePriceRecord(records[slot]);
  return bytes;
}

// The first slot (0-based) of the imported calendar that holds a whole period: the imported days
// begin somewhere inside the first week and month.
int FirstWholeSlot(const std::string& dir, int16_t timeFrame) {
  // Scans the 1-based calendar for its first nonzero raw entry. Daily returns that day's 0-based
  // slot. Weekly and monthly return the same number, which as a 0-based slot is the period after
  // the first filled one, because that first period may be cut short. Example: if calendar slot
  // 300 is the first filled one, daily gives 299 and weekly gives 300.
  Calendar calendar;
  LoadCalendar(dir, timeFrame, calendar);
  int slot = 1;
  while (slot <= kSlots && calendar.CalendarRaw[slot] == 0) ++slot;
  return timeFrame == kDaily ? slot - 1 : slot;
}

// One demo market is generated, exported and imported for the whole suite, and every test only
// reads the two directories it leaves.
class ImportRoundTrip : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    temp_ = new TempDir;
    ASSERT_TRUE(GenerateDemoMarket(demo(), {60, 7, 20250613}));
    const QuoteExportPaths paths = {temp_->path() + "quotes.csv", temp_->path() + "names.csv",
                                    temp_->path() + "topix.csv"};
    ASSERT_TRUE(ExportDailyQuotes(demo(), paths));
    // The names and index files go in as well, so that names and calendars can come back along
    // with the quotes.
    testing::CliRun run = testing::Import(imported(), {paths.quotes}, {"--names", paths.names, "--index", paths.index});
    ASSERT_EQ(run.code, 0) << run.err;
  }
  static void TearDownTestSuite() { delete temp_; }

  static std::string demo() { return temp_->path() + "demo/"; }
  static std::string imported() { return temp_->path() + "imported/"; }

  static TempDir* temp_;
};

// Set in SetUpTestSuite and deleted in TearDownTestSuite.
TempDir* ImportRoundTrip::temp_ = nullptr;

TEST_F(ImportRoundTrip, BarsNamesAndCalendarsComeBack) {
  EXPECT_EQ(ReadWholeFile(imported() + "date.day"), ReadWholeFile(demo() + "date.day"));
  StockTableReader table;
  ASSERT_TRUE(table.Open(imported()));
  // Code 1004 is checked along with every code the imported stock table lists.
  std::vector<int> codes = {1004};
  while (!table.AtEnd()) codes.push_back(static_cast<int>(table.NextCode()));
  // Guards against an empty or truncated table, which would make the loop below pass without
  // checking anything.
  ASSERT_GT(codes.size(), 50u);
  int splits = 0;
  for (int code : codes) {
    SCOPED_TRACE(code);
    for (int16_t timeFrame : {kDaily, kWeekly, kMonthly}) {
      int from = FirstWholeSlot(imported(), timeFrame);
      std::vector<PriceRecord> records = ReadPriceRecords(imported(), timeFrame, code);
      EXPECT_EQ(RecordBytes(records, from), RecordBytes(ReadPriceRecords(demo(), timeFrame, code), from)) << timeFrame;
      // Nonzero adjustment percentages are counted across all three time frames, so the check
      // below fails if the round trip loses every split.
      for (const PriceRecord& record : records) splits += record.adjustPct != 0;
    }
    std::string name, demoName;
    EXPECT_TRUE(ReadNameRecord(imported(), static_cast<float>(code), name));
    // The demo's own read result is not checked, because only the names are compared.
    ReadNameRecord(demo(), static_cast<float>(code), demoName);
    EXPECT_EQ(name, demoName);
  }
  EXPECT_GT(splits, 0);
  for (int16_t timeFrame : {kWeekly, kMonthly}) {
    Calendar mine, theirs;
    LoadCalendar(imported(), timeFrame, mine);
    LoadCalendar(demo(), timeFrame, theirs);
    // Dates are compared from the 1-based calendar slot that matches the first whole period's
    // 0-based record slot.
    for (int slot = FirstWholeSlot(imported(), timeFrame) + 1; slot <= kSlots; ++slot) {
      EXPECT_EQ(mine.CalendarDate[slot], theirs.CalendarDate[slot]) << timeFrame << " " << slot;
    }
  }
}

TEST_F(ImportRoundTrip, RisingAndFallingCountsMatchAfterTheFirstBar) {
  for (int code : {1014, 1015}) {
    for (int16_t timeFrame : {kDaily, kWeekly, kMonthly}) {
      // The first imported bar has no close before it to rise or fall from.
      int from = FirstWholeSlot(imported(), timeFrame) + 1;
      // This compares the same bytes as the first test, but from one slot later.
      EXPECT_EQ(RecordBytes(ReadPriceRecords(imported(), timeFrame, code), from),
                RecordBytes(ReadPriceRecords(demo(), timeFrame, code), from))
          << code << " " << timeFrame;
    }
  }
}

TEST_F(ImportRoundTrip, ASearchPassesTheSameStocks) {
  // Searches that pass 7, 5 and 1 stocks.
  for (const char* slot : {"128", "152", "164"}) {
    // The same screen is run on both directories, and the exit code and the full output must
    // match.
    testing::CliRun mine = testing::RunCommand({"screen", "--slot", slot, "--data-dir", imported()});
    testing::CliRun theirs = testing::RunCommand({"screen", "--slot", slot, "--data-dir", demo()});
    EXPECT_EQ(mine.code, theirs.code) << slot;
    EXPECT_EQ(mine.out, theirs.out) << slot;
    // Rejects a search that passes no stocks, since two equally empty results would match
    // trivially.
    EXPECT_EQ(mine.out.find("合格銘柄数：0"), std::string::npos) << mine.out;
  }
}

}  // namespace
}  // namespace kestrova
