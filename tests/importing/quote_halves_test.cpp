// A large quote file is read in two halves at once. What the set then holds, and every message it
// gives, must be what one reader going through the whole file gives: the rows of each stock in the
// order of the file with their line numbers, the volumes kept aside, the skipped codes and the
// counts per day.

#include <gtest/gtest.h>

#include <limits>

#include "importing/quote_files.h"
#include "importing/quote_fixture.h"
#include "support/cli_run.h"
#include "support/temp_dir.h"

namespace kestrova {
namespace {

using testing::QuoteRow;
using testing::TempDir;

// `days` days of eight stocks (480 rows for 60); in each half a fractional volume, kept aside, and
// a split.
std::vector<std::string> MarketLines(int days = 60) {
  std::vector<QuoteRow> rows =
      testing::SampleMarket({1301, 1332, 2914, 4063, 6758, 7203, 8306, 9984}, testing::Weekdays(20240102, days));
  std::size_t half = rows.size() / 2;
  rows[50].bar.volume = 1234.5;
  rows[half + 160].bar.volume = 4321.25;
  for (std::size_t i : {std::size_t{100}, half + 60}) rows[i].factor = 0.5;
  std::string text = testing::QuotesCsv(rows, testing::QuoteForm::kVersion2);
  std::vector<std::string> lines;
  for (std::size_t start = 0, end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
    lines.push_back(text.substr(start, end + 1 - start));
  }
  return lines;
}

std::string Joined(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line;
  return text;
}

// Each row of each stock as text, with its line number and its volume as the set gives it back.
std::vector<std::string> Held(const QuoteSet& set) {
  std::vector<std::string> held;
  QuoteRows rows;
  for (int code : set.codes()) {
    EXPECT_TRUE(set.ReadRows(code, rows));
    for (const DayQuote& quote : rows) {
      PriceRecord bar = set.Bar(quote);
      held.push_back(std::to_string(code) + " " + std::to_string(quote.date()) + " line " + std::to_string(quote.row) +
                     " " + std::to_string(bar.open) + " " + std::to_string(bar.close) + " " +
                     std::to_string(bar.volume) + " " + std::to_string(bar.adjustPct));
    }
  }
  return held;
}

struct Read {
  QuoteSet set;
  QuoteProgress progress;
  Status status = Status::Ok();
};

// Reads the file, then sorts the rows by date as the import does; in two halves unless `whole`.
void ReadFile(const std::string& path, bool whole, Read& read) {
  QuoteFileReader reader(read.set);
  reader.splitFilesFrom = whole ? std::numeric_limits<long>::max() : 1;
  read.status = reader.ReadQuotes(path);
  read.progress = reader.progress;
  if (read.status) read.status = read.set.SortByDate();
}

// With 60 days every row stays in memory; with 700 most rows of each half go to the temporary
// file, each half's to its own part, and come back with the line numbers and volumes of one reader.
TEST(QuoteHalves, HoldWhatOneReaderHolds) {
  for (int days : {60, 700}) {
    SCOPED_TRACE(days);
    TempDir dir;
    std::vector<std::string> lines = MarketLines(days);
    lines.insert(lines.begin() + 100, "2024-01-10,130A0,10,10,10,10,100,1\r\n");
    lines.insert(lines.begin() + 400, "2024-03-01,25935,10,10,10,10,100,1\r\n");
    lines.insert(lines.begin() + 200, "\r\n");
    testing::WriteText(dir.path() + "q.csv", Joined(lines));
    Read whole, halves;
    ReadFile(dir.path() + "q.csv", true, whole);
    ReadFile(dir.path() + "q.csv", false, halves);
    ASSERT_TRUE(whole.status) << whole.status.message();
    ASSERT_TRUE(halves.status) << halves.status.message();
    EXPECT_EQ(Held(halves.set), Held(whole.set));
    EXPECT_EQ(halves.set.rows(), days * 8);
    EXPECT_EQ(halves.set.skippedCodes(), whole.set.skippedCodes());
    EXPECT_EQ(halves.set.skippedCodes().size(), 2u);
    EXPECT_EQ(halves.set.rowsOnDay(), whole.set.rowsOnDay());
    EXPECT_EQ(halves.set.splitsOnDay(), whole.set.splitsOnDay());
    EXPECT_EQ(halves.set.dates(), whole.set.dates());
    EXPECT_EQ(halves.progress.stocks, 8);
  }
}

// Files joined with `cat`: a header in the first half names the columns in another order, and the
// second half is read with it.
TEST(QuoteHalves, TakeAHeaderMetAgainInTheFirstHalf) {
  TempDir dir;
  std::vector<std::string> plain = MarketLines(), lines = plain;
  for (std::size_t i = 101; i < lines.size(); ++i) {
    std::vector<std::string> fields = testing::Split(lines[i].substr(0, lines[i].size() - 2), ',');
    std::swap(fields[2], fields[5]);
    lines[i].clear();
    for (const std::string& field : fields) lines[i] += (lines[i].empty() ? "" : ",") + field;
    lines[i] += "\r\n";
  }
  lines.insert(lines.begin() + 101, "Date,Code,C,H,L,O,Vo,AdjFactor\r\n");
  testing::WriteText(dir.path() + "plain.csv", Joined(plain));
  testing::WriteText(dir.path() + "q.csv", Joined(lines));
  Read expected, halves;
  ReadFile(dir.path() + "plain.csv", true, expected);
  ReadFile(dir.path() + "q.csv", false, halves);
  ASSERT_TRUE(halves.status) << halves.status.message();
  EXPECT_EQ(halves.set.rows(), 480);
  QuoteRows rows, wanted;
  for (int code : expected.set.codes()) {
    ASSERT_TRUE(halves.set.ReadRows(code, rows));
    ASSERT_TRUE(expected.set.ReadRows(code, wanted));
    ASSERT_EQ(rows.size(), wanted.size());
    auto want = wanted.begin();
    for (const DayQuote& quote : rows) {
      EXPECT_EQ(quote.open, want->open);
      EXPECT_EQ(quote.close, want->close);
      ++want;
    }
  }
}

TEST(QuoteHalves, GiveTheMessagesOfOneReader) {
  struct Case {
    const char* what;
    std::size_t line;  // the 0-based line that is replaced
    std::string text;
  };
  std::vector<std::string> market = MarketLines();
  const Case cases[] = {
      {"a price that is not a number in the second half", 400, "2024-03-01,72030,1x,10,10,10,100,1\r\n"},
      {"a price that is not a number in the first half", 40, "2024-01-08,72030,1x,10,10,10,100,1\r\n"},
      {"a row short of a field in the second half", 350, "2024-02-20,13010,10,10,10,100,1\r\n"},
      {"a row of the first half again in the second", 420, market[30]},
      {"a row of the second half again in the first", 20, market[470]},
  };
  for (const Case& test : cases) {
    TempDir dir;
    std::vector<std::string> lines = market;
    lines[test.line] = test.text;
    testing::WriteText(dir.path() + "q.csv", Joined(lines));
    Read whole, halves;
    ReadFile(dir.path() + "q.csv", true, whole);
    ReadFile(dir.path() + "q.csv", false, halves);
    EXPECT_FALSE(whole.status) << test.what;
    EXPECT_EQ(halves.status.message(), whole.status.message()) << test.what;
  }
}

}  // namespace
}  // namespace kestrova
