// Days that cannot be right: a day on which only part of the market is quoted stops the import
// unless it is allowed, and price jumps without a factor are listed for the user to look at.

#include <gtest/gtest.h>

#include "data/import_marker.h"
#include "importing/quote_fixture.h"
#include "support/temp_dir.h"

namespace kestrova {
namespace {

using testing::QuoteForm;
using testing::QuoteRow;
using testing::TempDir;

const std::vector<int> kCodes = {1301, 1302, 1303, 1304, 1305, 1306, 1307, 1308, 1309, 1310};

// Thirty days of ten stocks; on 23 January only the first `quoted` stocks are quoted.
std::vector<QuoteRow> MarketWithPartialDay(int quoted) {
  const std::vector<int32_t> dates = testing::Weekdays(20240102, 30);
  std::vector<QuoteRow> rows;
  for (const QuoteRow& row : testing::SampleMarket(kCodes, dates)) {
    if (row.date == dates[15] && row.code >= kCodes.front() + quoted) continue;
    rows.push_back(row);
  }
  return rows;
}

TEST(ImportDays, APartialDayStopsTheImportUnlessAllowed) {
  TempDir temp;
  const std::string dir = temp.path() + "data/";
  testing::WriteText(temp.path() + "first.csv", testing::QuotesCsv(MarketWithPartialDay(10), QuoteForm::kVersion2));
  ASSERT_EQ(testing::Import(dir, {temp.path() + "first.csv"}).code, 0);
  const auto before = testing::Snapshot(dir);

  testing::WriteText(temp.path() + "q.csv", testing::QuotesCsv(MarketWithPartialDay(4), QuoteForm::kVersion2));
  testing::CliRun run = testing::Import(dir, {temp.path() + "q.csv"});
  EXPECT_EQ(run.code, 1);
  EXPECT_NE(run.err.find("2024/01/23: この日の銘柄は 4 しかなく、前後の日は 10 銘柄です (一部だけの日も取り込むには "
                         "--allow-partial-days)"),
            std::string::npos)
      << run.err;
  EXPECT_EQ(testing::Snapshot(dir), before);

  // Five of ten is half, not fewer.
  testing::WriteText(temp.path() + "half.csv", testing::QuotesCsv(MarketWithPartialDay(5), QuoteForm::kVersion2));
  EXPECT_EQ(testing::Import(temp.path() + "half", {temp.path() + "half.csv"}).code, 0);

  run = testing::Import(dir, {temp.path() + "q.csv"}, {"--allow-partial-days"});
  ASSERT_EQ(run.code, 0) << run.err;
  EXPECT_NE(run.out.find("一部だけの日: 2024/01/23 4 銘柄 (前後の日は 10 銘柄)"), std::string::npos) << run.out;
}

// The directory remembers the partial days it took in, for the windows to mark: an update that does
// not bring such a day again keeps it, and the day sent again in full is no longer one.
TEST(ImportDays, TheDirectoryKeepsItsPartialDaysUntilTheyComeAgainInFull) {
  TempDir temp;
  const std::string dir = temp.path() + "data/";
  const std::vector<QuoteRow> full = MarketWithPartialDay(10);
  testing::WriteText(temp.path() + "q.csv", testing::QuotesCsv(MarketWithPartialDay(4), QuoteForm::kVersion2));
  ASSERT_EQ(testing::Import(dir, {temp.path() + "q.csv"}, {"--allow-partial-days"}).code, 0);
  EXPECT_EQ(ReadPartialDays(dir), std::set<int32_t>{20240123});

  const std::vector<QuoteRow> longer = testing::SampleMarket(kCodes, testing::Weekdays(20240102, 31));
  testing::WriteText(temp.path() + "next.csv",
                     testing::QuotesCsv(testing::RowsBetween(longer, 20240213, 20240213), QuoteForm::kVersion2));
  ASSERT_EQ(testing::Import(dir, {temp.path() + "next.csv"}).code, 0);
  EXPECT_EQ(ReadPartialDays(dir), std::set<int32_t>{20240123});

  testing::WriteText(temp.path() + "again.csv",
                     testing::QuotesCsv(testing::RowsBetween(full, 20240123, 20240123), QuoteForm::kVersion2));
  ASSERT_EQ(testing::Import(dir, {temp.path() + "again.csv"}).code, 0);
  EXPECT_TRUE(ReadPartialDays(dir).empty());
}

// An evening update cut short, or one whose every price is empty (volumes present, or a service that
// renamed its price fields), is measured by the stocks that traded against the directory's days.
TEST(ImportDays, AnEveningUpdateCutShortOrEmptyIsMeasuredAgainstTheDirectorysDays) {
  struct Case {
    const char* name;
    std::string (*csv)(std::vector<QuoteRow> day);
    const char* message;
  };
  const std::vector<Case> cases = {
      {"three stocks",
       [](std::vector<QuoteRow> day) {
         day.resize(3);
         return testing::QuotesCsv(day, QuoteForm::kVersion2);
       },
       "2024/02/13: この日の銘柄は 3 しかなく、前後の日は 10 銘柄です"},
      {"every price empty, volumes present",
       [](std::vector<QuoteRow> day) {
         std::string csv = "Date,Code,O,H,L,C,Vo,AdjFactor\r\n";
         for (const QuoteRow& row : day) csv += "2024-02-13," + std::to_string(row.code) + "0,,,,,1200,1\r\n";
         return csv;
       },
       "2024/02/13: この日の銘柄は 0 しかなく、前後の日は 10 銘柄です"},
      {"prices under names the import does not read",
       [](std::vector<QuoteRow> day) {
         std::string csv = "Date,Code,O,H,L,C,Vo,AdjFactor,OpenPrice,ClosePrice\r\n";
         for (const QuoteRow& row : day) csv += "2024-02-13," + std::to_string(row.code) + "0,,,,,,1,500,501\r\n";
         return csv;
       },
       "2024/02/13: この日の銘柄は 0 しかなく、前後の日は 10 銘柄です"},
  };
  TempDir temp;
  const std::string dir = temp.path() + "data/";
  const std::vector<int32_t> dates = testing::Weekdays(20240102, 31);
  const std::vector<QuoteRow> rows = testing::SampleMarket(kCodes, dates);
  testing::WriteText(temp.path() + "history.csv",
                     testing::QuotesCsv(testing::RowsBetween(rows, dates.front(), dates[29]), QuoteForm::kVersion2));
  ASSERT_EQ(testing::Import(dir, {temp.path() + "history.csv"}).code, 0);
  const auto before = testing::Snapshot(dir);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testing::WriteText(temp.path() + "day.csv", c.csv(testing::RowsBetween(rows, dates[30], dates[30])));
    testing::CliRun run = testing::Import(dir, {temp.path() + "day.csv"});
    EXPECT_EQ(run.code, 1);
    EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    EXPECT_EQ(testing::Snapshot(dir), before);
  }
  EXPECT_EQ(testing::Import(dir, {temp.path() + "day.csv"}, {"--allow-partial-days"}).code, 0);
}

TEST(ImportDays, PriceJumpsWithoutAFactorAreListed) {
  TempDir temp;
  std::vector<QuoteRow> rows = MarketWithPartialDay(10);
  for (QuoteRow& row : rows) {
    // Every stock trebles on 16 January; 1301 is split 1:4 on 30 January, which explains its fall.
    float by = row.date >= 20240116 ? 3.0f : 1.0f;
    if (row.code == 1301 && row.date >= 20240130) by *= 0.25f;
    if (row.code == 1301 && row.date == 20240130) row.factor = 0.25;
    row.bar.open *= by, row.bar.high *= by, row.bar.low *= by, row.bar.close *= by;
  }
  testing::WriteText(temp.path() + "q.csv", testing::QuotesCsv(rows, QuoteForm::kVersion2));
  testing::CliRun run = testing::Import(temp.path() + "data", {temp.path() + "q.csv"});
  ASSERT_EQ(run.code, 0) << run.err;
  EXPECT_NE(run.out.find("調整係数のない大きな値動き 10 件 (併合・分割の見落としかもしれません):\n  1301 2024/01/16 ×"),
            std::string::npos)
      << run.out;
  EXPECT_EQ(run.out.find("2024/01/30"), std::string::npos) << run.out;
}

}  // namespace
}  // namespace kestrova
