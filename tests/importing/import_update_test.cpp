// Evening updates: a history imported once and then rolled forward day by day is byte for byte the
// directory that importing everything at once gives; a day already present is replaced, and days
// older than what the directory can still change are ignored with a note.

#include <gtest/gtest.h>

#include <map>

#include "importing/quote_fixture.h"
#include "support/temp_dir.h"

namespace kestrova {
namespace {

using testing::QuoteForm;
using testing::QuoteRow;
using testing::TempDir;

constexpr int kDays = 420;  // more than 300: the oldest days leave the daily window

// 2001 consolidates early and splits 1:400 in the updates, 7203 splits inside the last weeks, 8000
// lists during the updates, 1301 misses a day and then stops trading. 9984 has factors that no
// percentage states: 3:1 and 7:1 in the history, 1:100 and 1:5 in one week of updates, 1:2 on the
// last day of July without trade, and 3:1 again. Days 390 and 411 are partial: only 1301 is quoted.
// 7203 lacks its open in the history and on the first update, whose close before is the directory's;
// 8000 lacks it on its first day.
std::vector<QuoteRow> UpdateMarket(const std::vector<int32_t>& dates) {
  std::vector<QuoteRow> all = testing::SampleMarket({1301, 2001, 7203, 8000, 9984}, dates), rows;
  const std::map<int, double> odd = {{100, 3}, {398, 7}, {406, 0.01}, {408, 0.2}, {412, 0.5}, {415, 3}};
  for (QuoteRow row : all) {
    int day = static_cast<int>(std::find(dates.begin(), dates.end(), row.date) - dates.begin());
    if ((row.code == 8000 && day < 405) || (row.code == 1301 && day > 417)) continue;
    if ((day == 390 || day == 411) && row.code != 1301) continue;
    if (row.code == 1301 && day == 415) row.bar = PriceRecord{};
    if (row.code == 2001 && day == 200) row.factor = 2;
    if (row.code == 7203 && day == 410) row.factor = 0.5;
    if (row.code == 2001 && day == 403) row.factor = 0.0025;
    if (row.code == 9984 && odd.count(day)) row.factor = odd.at(day);
    if (row.code == 9984 && day == 412) row.bar = PriceRecord{};
    if ((row.code == 7203 && (day == 250 || day == 400)) || (row.code == 8000 && day == 405)) row.bar.open = 0;
    rows.push_back(row);
  }
  return rows;
}

void ImportOk(const std::string& dir, const std::string& file, const std::vector<QuoteRow>& rows) {
  testing::WriteText(file, testing::QuotesCsv(rows, QuoteForm::kVersion2));
  testing::CliRun run = testing::Import(dir, {file}, {"--allow-partial-days"});
  ASSERT_EQ(run.code, 0) << run.err;
}

TEST(ImportUpdate, HistoryThenDailyUpdatesEqualsEverythingAtOnce) {
  TempDir temp;
  const std::vector<int32_t> dates = testing::Weekdays(20230102, kDays);
  const std::vector<QuoteRow> rows = UpdateMarket(dates);
  ImportOk(temp.path() + "once", temp.path() + "all.csv", rows);

  const std::string rolled = temp.path() + "rolled";
  ImportOk(rolled, temp.path() + "history.csv", testing::RowsBetween(rows, dates.front(), dates[399]));
  for (int day = 400; day < kDays; ++day) {
    SCOPED_TRACE(day);
    ImportOk(rolled, temp.path() + "day.csv", testing::RowsBetween(rows, dates[day], dates[day]));
  }
  EXPECT_EQ(testing::DifferentFiles(rolled, temp.path() + "once"), std::vector<std::string>{});
}

TEST(ImportUpdate, ADayPresentIsReplacedAndDaysBeforeTheWindowAreIgnored) {
  TempDir temp;
  const std::vector<int32_t> dates = testing::Weekdays(20230102, kDays);
  std::vector<QuoteRow> rows = UpdateMarket(dates);
  const std::string dir = temp.path() + "data";
  ImportOk(dir, temp.path() + "all.csv", rows);

  // A correction of the last day, sent again with one row of the first day.
  std::vector<QuoteRow> correction = testing::RowsBetween(rows, dates.back(), dates.back());
  for (QuoteRow& row : correction) row.bar.close = row.bar.low;
  std::vector<QuoteRow> update = correction;
  update.push_back(rows.front());
  update.back().bar.high += 1;
  testing::WriteText(temp.path() + "update.csv", testing::QuotesCsv(update, QuoteForm::kVersion2));
  testing::CliRun run = testing::Import(dir, {temp.path() + "update.csv"});
  ASSERT_EQ(run.code, 0) << run.err;
  EXPECT_NE(run.out.find("より古い 1 行は無視しました"), std::string::npos) << run.out;

  std::vector<QuoteRow> corrected = testing::RowsBetween(rows, dates.front(), dates[kDays - 2]);
  corrected.insert(corrected.end(), correction.begin(), correction.end());
  ImportOk(temp.path() + "expected", temp.path() + "corrected.csv", corrected);
  EXPECT_EQ(testing::DifferentFiles(dir, temp.path() + "expected"), std::vector<std::string>{});
}

}  // namespace
}  // namespace kestrova
