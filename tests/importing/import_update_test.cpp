// Evening updates: a history imported once and then rolled forward day by day is byte for byte the
// directory that importing everything at once gives; a day already present is replaced, and days
// older than what the directory can still change are ignored with a note.

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>
#include <sstream>

#include "data/data_writer.h"
#include "data/import_marker.h"
#include "importing/quote_fixture.h"
#include "market/codes.h"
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

// What a sending gets wrong, for a later sending to correct.
enum class Wrong { kNothing, kCloses, kFactor };

struct Sending {
  int first, last;  // days of the market
  Wrong wrong = Wrong::kNothing;
};

// The market of the days sent again: 7203 splits 1:200 and consolidates 3:1 within them, and 9984's
// factors that no percentage states lie before, inside and after them.
std::vector<QuoteRow> ResentMarket(const std::vector<int32_t>& dates) {
  std::vector<QuoteRow> rows = UpdateMarket(dates);
  for (QuoteRow& row : rows) {
    if (row.code == 7203 && row.date == dates[404]) row.factor = 0.005;
    if (row.code == 7203 && row.date == dates[407]) row.factor = 3;
  }
  return rows;
}

// Imports each sending into `dir` in turn: closes sent wrong from day 404 on are the highs, and
// factors sent wrong are 7203's 3:1 sent as 2.9 and its 1:2 sent as 1:2.04, which no percentage states.
void Send(const std::string& dir, const std::string& file, const std::vector<QuoteRow>& rows,
          const std::vector<int32_t>& dates, const std::vector<Sending>& sendings) {
  for (const Sending& sending : sendings) {
    std::vector<QuoteRow> sent = testing::RowsBetween(rows, dates[sending.first], dates[sending.last]);
    for (QuoteRow& row : sent) {
      bool late = row.date >= dates[404] && row.bar.open != 0;
      if (sending.wrong == Wrong::kCloses && late) row.bar.close = row.bar.high;
      if (sending.wrong == Wrong::kFactor && row.code == 7203 && row.factor == 3) row.factor = 2.9;
      if (sending.wrong == Wrong::kFactor && row.code == 7203 && row.factor == 0.5) row.factor = 0.49;
    }
    ImportOk(dir, file, sent);
  }
}

// Days sent again, whole or corrected, or as part of a folder that keeps growing, leave byte for
// byte the directory that one import of all the rows gives, its marker included.
TEST(ImportUpdate, DaysSentAgainGiveTheDirectoryOfOneImport) {
  struct Case {
    const char* name;
    std::vector<Sending> sendings;
  };
  const std::vector<Case> cases = {
      {"the same evening twice", {{0, 419}, {415, 419}, {415, 419}}},
      {"days before later factors", {{0, 419}, {400, 410}}},
      {"days between factors", {{0, 419}, {405, 407}, {409, 414}}},
      {"a growing folder", {{0, 405}, {0, 409}, {0, 414}, {0, 419}}},
      {"corrected rows", {{0, 419, Wrong::kCloses}, {404, 416}, {417, 419}}},
      {"a tail sent again with new days", {{0, 411}, {402, 419}}},
  };
  TempDir temp;
  const std::vector<int32_t> dates = testing::Weekdays(20230102, kDays);
  const std::vector<QuoteRow> rows = ResentMarket(dates);
  const std::string once = temp.path() + "once/";
  ImportOk(once, temp.path() + "all.csv", rows);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string dir = temp.path() + c.name + "/";
    Send(dir, temp.path() + "sent.csv", rows, dates, c.sendings);
    EXPECT_EQ(testing::DifferentFiles(dir, once), std::vector<std::string>{});
  }
}

// The price files of `dir` whose prices lie further than 4e-7 of their own from those of `once`, or
// whose volumes or percentages differ.
std::vector<std::string> FarPriceFiles(const std::string& dir, const std::string& once) {
  std::vector<std::string> far;
  for (int code : {kCompositeCode, 1301, 2001, 7203, 8000, 9984}) {
    for (int16_t timeFrame : {kDaily, kWeekly, kMonthly}) {
      std::vector<PriceRecord> got = ReadPriceRecords(dir, timeFrame, code);
      std::vector<PriceRecord> want = ReadPriceRecords(once, timeFrame, code);
      auto near = [](float x, float y) { return std::abs(x - y) <= 4e-7 * std::abs(y); };
      for (std::size_t slot = 0; slot < want.size(); ++slot) {
        const PriceRecord &a = got[slot], &b = want[slot];
        if (!near(a.open, b.open) || !near(a.high, b.high) || !near(a.low, b.low) || !near(a.close, b.close) ||
            a.volume != b.volume || a.adjustPct != b.adjustPct) {
          far.push_back(std::to_string(timeFrame) + "/" + std::to_string(code) + " slot " + std::to_string(slot + 1));
        }
      }
    }
  }
  return far;
}

// Where the directory does not hold what it folded, days sent again come within single precision's
// rounding of one import, not to the bit: a factor sent anew changes the weeks and months that an
// earlier import folded its first factor into, and whose prices before that fold it never kept; a
// directory written before the import kept its folds has only its stored prices, undone by the folds
// it names or by none.
TEST(ImportUpdate, FoldsTheDirectoryNeverHeldComeWithinRounding) {
  TempDir temp;
  const std::vector<int32_t> dates = testing::Weekdays(20230102, kDays);
  const std::vector<QuoteRow> rows = ResentMarket(dates);
  const std::string once = temp.path() + "once/";
  ImportOk(once, temp.path() + "all.csv", rows);

  const std::string refactored = temp.path() + "refactored/";
  Send(refactored, temp.path() + "sent.csv", rows, dates, {{0, 419, Wrong::kFactor}, {404, 419}});
  EXPECT_EQ(FarPriceFiles(refactored, once), std::vector<std::string>{});
  for (const std::string& file : testing::DifferentFiles(refactored, once)) {
    EXPECT_TRUE(file == "w/7/w7203" || file == "m/7/m7203") << file;
  }

  struct OldMarker {
    const char* name;
    std::vector<std::string> linesLeft;  // the marker's lines that such a directory holds
  };
  for (const OldMarker& old : {OldMarker{"without kept prices", {"index=", "funds=", "factors="}},
                               OldMarker{"without kept factors", {"index=", "funds="}}}) {
    SCOPED_TRACE(old.name);
    const std::string dir = temp.path() + old.name + "/";
    Send(dir, temp.path() + "sent.csv", rows, dates, {{0, 419}});
    std::istringstream marker(testing::Snapshot(dir).at(kImportMarkerName));
    std::string kept;
    for (std::string line; std::getline(marker, line);) {
      for (const std::string& start : old.linesLeft) {
        if (line.rfind(start, 0) == 0) kept += line + "\n";
      }
    }
    testing::WriteText(dir + kImportMarkerName, kept);
    Send(dir, temp.path() + "sent.csv", rows, dates, {{400, 419}});
    EXPECT_EQ(FarPriceFiles(dir, once), std::vector<std::string>{});
  }
}

}  // namespace
}  // namespace kestrova
