// The daily market of a walk-forward window reads each stock only from its last trade before the
// window and takes the index built from the stocks from the market built before it; it must still
// equal, file for file, the daily part of the directory that importing the quotes up to the
// window's last day writes.

#include <gtest/gtest.h>

#include "data/formats.h"
#include "importing/quote_fixture.h"
#include "importing/quote_history.h"
#include "support/temp_dir.h"

namespace kestrova {
namespace {

using testing::QuoteRow;

constexpr int kPartialDay = 400;  // only one stock is quoted: a market up to it or later is refused

// Eight stocks over 420 days; the windows that end on days 299, 340 and 379 begin on days 0, 41
// and 80. Each stock but the first meets one of those first days in its own way.
class HistoryMarketTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dates = testing::Weekdays(20200106, 420);
    std::vector<QuoteRow> all = testing::SampleMarket({1301, 1302, 1303, 1304, 1305, 1306, 1307, 1308}, dates);
    for (QuoteRow row : all) {
      int day = DayOf(row.date);
      if (Keep(row, day)) rows.push_back(row);
      if (row.code == 1301)
        index.push_back(
            {row.date, 1004, {row.bar.open * 2, row.bar.high * 2, row.bar.low * 2, row.bar.close * 2, 0, 0}, 1});
    }
    testing::WriteText(names = files.path() + "names.csv",
                       "Code,CoName,MarketCode\n13010,A,0111\n13050,Fund,0109\n13060,B,0111\n");
  }

  int DayOf(int32_t date) const {
    return static_cast<int>(std::lower_bound(dates.begin(), dates.end(), date) - dates.begin());
  }

  // Shapes the sample market's row; false for a row the quotes leave out.
  static bool Keep(QuoteRow& row, int day) {
    if (day == kPartialDay && row.code != 1301) return false;
    switch (row.code) {
      case 1302:  // a 1:2 split on a day without trade just before day 80
        if (day == 78 || day == 79) row.bar = PriceRecord{};
        if (day == 79) row.factor = 0.5;
        if (day >= 80)
          row.bar = {row.bar.open / 2, row.bar.high / 2, row.bar.low / 2, row.bar.close / 2, row.bar.volume, 0};
        return true;
      case 1303:  // no quotes from day 31 to 199: the close before days 41 and 80 is day 30's; the
                  // opens of days 30 and 200 are missing, and day 200's comes from day 30's close
        if (day == 30 || day == 200) row.bar.open = 0;
        return day <= 30 || day >= 200;
      case 1304:  // listed on day 150 without its open
        if (day == 150) row.bar.open = 0;
        return day >= 150;
      case 1306:  // a 1:1000 split that no percentage states: its remainder scales every earlier price
        if (day == 200) row.factor = 0.001;
        return true;
      case 1307:  // a consolidation on day 41
        if (day == 41) row.factor = 2;
        return true;
      case 1308:  // a split on a day without trade that no trade follows up to day 379
        if (day >= 375 && day <= 379) row.bar = PriceRecord{};
        if (day == 377) row.factor = 0.5;
        return true;
      default:  // 1305 is a fund
        return true;
    }
  }

  std::string Write(const std::string& name, const std::string& text) {
    testing::WriteText(files.path() + name, text);
    return files.path() + name;
  }

  // The quote files up to day `last`, and for the series 1004 the index file up to it.
  std::vector<std::string> FilesUpTo(int last, bool withIndex) {
    std::string tag = std::to_string(last);
    std::vector<std::string> paths = {Write(
        "quotes" + tag + ".csv",
        testing::QuotesCsv(testing::RowsBetween(rows, dates.front(), dates[last]), testing::QuoteForm::kVersion2))};
    if (withIndex)
      paths.push_back(Write("index" + tag + ".csv",
                            testing::PerStockCsv(testing::RowsBetween(index, dates.front(), dates[last]), 1004)));
    return paths;
  }

  std::vector<int32_t> dates;
  std::vector<QuoteRow> rows, index;
  std::string names;
  testing::TempDir files;
};

// In an order that goes back and forth, after a market that was refused and with the same window
// twice; with the index built from the stocks and read from its file.
TEST_F(HistoryMarketTest, EveryWindowIsTheDailyPartOfTheImportUpToItsLastDay) {
  for (bool withIndex : {false, true}) {
    SCOPED_TRACE(withIndex ? "index file" : "index from the stocks");
    std::vector<std::string> inputs = FilesUpTo(static_cast<int>(dates.size()) - 1, withIndex);
    QuoteHistory history;
    ASSERT_TRUE(history.Read({{inputs[0]}, names, withIndex ? inputs[1] : ""}));
    ASSERT_EQ(history.dates(), dates);
    for (int last : {419, 379, 299, 340, 379}) {
      SCOPED_TRACE(last);
      testing::TempDir built;
      Status status = history.BuildDaily(static_cast<std::size_t>(last), built.path(), Disk());
      if (last >= kPartialDay) {
        ASSERT_FALSE(status);
        EXPECT_NE(status.message().find(FormatDateSlashes(dates[kPartialDay])), std::string::npos) << status.message();
        continue;
      }
      ASSERT_TRUE(status) << status.message();
      std::vector<std::string> cut = FilesUpTo(last, withIndex);
      std::vector<std::string> extra = {"--names", names};
      if (withIndex) extra.insert(extra.end(), {"--index", cut[1]});
      testing::TempDir imported;
      testing::CliRun run = testing::Import(imported.path(), {cut[0]}, extra);
      ASSERT_EQ(run.code, 0) << run.err;
      std::map<std::string, std::string> expected = testing::DailyPart(imported.path()),
                                         actual = testing::Snapshot(built.path());
      EXPECT_EQ(actual.size(), expected.size());
      for (const auto& [file, bytes] : expected) EXPECT_TRUE(actual[file] == bytes) << file;
    }
  }
}

}  // namespace
}  // namespace kestrova
