// The rows of an import wait in a temporary file, a stock's rows in chunks as they come, and are put
// in date order stock by stock once everything is read. However the same history is cut into files
// and in whatever order they come, the directory is the same to the byte; a duplicate row is found
// however far apart the two lie; and a temporary file that cannot be written fails the import with
// the folder and the reason, leaving the directory as it was and nothing behind.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <random>

#include "cli/cli.h"
#include "importing/quote_fixture.h"
#include "support/limited_run.h"
#include "support/temp_dir.h"

namespace kestrova {
namespace {

using testing::QuoteForm;
using testing::QuoteRow;
using testing::TempDir;

constexpr int kDays = 330;  // more rows a stock than a chunk holds, so that most go to the file

// Six stocks over 330 days: a split, a consolidation, days without trade, a listing part-way
// and a volume the set keeps aside; without factors, for the files that carry none.
std::vector<QuoteRow> History(bool withFactors) {
  const std::vector<int32_t> dates = testing::Weekdays(20230102, kDays);
  std::vector<QuoteRow> rows;
  for (QuoteRow row : testing::SampleMarket({1301, 2914, 4063, 6758, 7203, 9984}, dates)) {
    int day = static_cast<int>(std::find(dates.begin(), dates.end(), row.date) - dates.begin());
    if (row.code == 4063 && day < 140) continue;
    if (row.code == 6758 && day >= 200 && day < 206) row.bar = PriceRecord{};
    if (row.code == 9984 && day == 250) row.bar.volume = 1234.5;
    if (withFactors && row.code == 7203 && day == 150) row.factor = 0.5;
    if (withFactors && row.code == 2914 && day == 300) row.factor = 2;
    rows.push_back(row);
  }
  return rows;
}

// Writes the rows as quote files below `dir`; returns the words after `import DIR`.
using FileCut = std::function<std::vector<std::string>(const std::string& dir, std::vector<QuoteRow> rows)>;

std::vector<std::string> OneFile(const std::string& dir, const std::vector<QuoteRow>& rows) {
  testing::WriteText(dir + "all.csv", testing::QuotesCsv(rows, QuoteForm::kVersion2));
  return {"--quotes", dir + "all.csv"};
}

// The rows grouped by `key`, a file a group, named by `name`; the files are given as a folder,
// read in the order of their names.
std::vector<std::string> Grouped(const std::string& dir, const std::vector<QuoteRow>& rows,
                                 const std::function<int(const QuoteRow&)>& key,
                                 const std::function<std::string(int)>& name, QuoteForm form) {
  std::map<int, std::vector<QuoteRow>> groups;
  for (const QuoteRow& row : rows) groups[key(row)].push_back(row);
  for (const auto& [group, grouped] : groups)
    testing::WriteText(dir + "in/" + name(group) + ".csv", testing::QuotesCsv(grouped, form));
  return {"--quotes", dir + "in"};
}

const std::vector<std::pair<const char*, FileCut>> kCuts = {
    {"monthly files in date order",
     [](const std::string& dir, std::vector<QuoteRow> rows) {
       return Grouped(
           dir, rows, [](const QuoteRow& row) { return row.date / 100; },
           [](int month) { return "m" + std::to_string(month); }, QuoteForm::kVersion2);
     }},
    {"monthly files read latest first",
     [](const std::string& dir, std::vector<QuoteRow> rows) {
       return Grouped(
           dir, rows, [](const QuoteRow& row) { return row.date / 100; },
           [](int month) { return "m" + std::to_string(300000 - month); }, QuoteForm::kVersion1);
     }},
    {"a file a stock, the codes backwards",
     [](const std::string& dir, std::vector<QuoteRow> rows) {
       return Grouped(
           dir, rows, [](const QuoteRow& row) { return row.code; },
           [](int code) { return "s" + std::to_string(10000 - code); }, QuoteForm::kVersion2);
     }},
    {"one file of shuffled rows",
     [](const std::string& dir, std::vector<QuoteRow> rows) {
       std::shuffle(rows.begin(), rows.end(), std::mt19937(33));
       return OneFile(dir, rows);
     }},
};

// The names in a folder, none left behind by a temporary file.
std::vector<std::string> Entries(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

void ImportOk(const std::string& dir, const std::vector<std::string>& words) {
  std::vector<std::string> args = {"import", dir};
  args.insert(args.end(), words.begin(), words.end());
  testing::CliRun run = testing::RunCommand(args);
  ASSERT_EQ(run.code, kExitOk) << run.err;
}

TEST(ImportFileOrder, AnyCutAndOrderOfTheFilesGivesTheDirectoryOfOneFile) {
  TempDir temp;
  const std::vector<QuoteRow> rows = History(true);
  ImportOk(temp.path() + "one", OneFile(temp.path() + "one-in/", rows));
  for (std::size_t i = 0; i < kCuts.size(); ++i) {
    SCOPED_TRACE(kCuts[i].first);
    std::string dir = temp.path() + "cut" + std::to_string(i);
    ImportOk(dir, kCuts[i].second(dir + "-in/", rows));
    EXPECT_EQ(testing::DifferentFiles(dir, temp.path() + "one"), std::vector<std::string>{});
  }

  // Files without a code column, named by their stock, carry no factors.
  const std::vector<QuoteRow> plain = History(false);
  ImportOk(temp.path() + "plain", OneFile(temp.path() + "plain-in/", plain));
  std::vector<std::string> perStock = {"--quotes", temp.path() + "per-stock/"};
  for (int code : {9984, 7203, 6758, 4063, 2914, 1301}) {
    std::vector<QuoteRow> own;
    std::copy_if(plain.begin(), plain.end(), std::back_inserter(own),
                 [code](const QuoteRow& row) { return row.code == code; });
    testing::WriteText(temp.path() + "per-stock/" + std::to_string(code) + ".csv", testing::PerStockCsv(own, code));
  }
  ImportOk(temp.path() + "per-stock-data", perStock);
  EXPECT_EQ(testing::DifferentFiles(temp.path() + "per-stock-data", temp.path() + "plain"), std::vector<std::string>{});
}

TEST(ImportFileOrder, ADuplicateRowIsFoundHoweverFarApartTheTwoLie) {
  TempDir temp;
  std::vector<QuoteRow> rows = History(true);
  std::vector<std::string> words = kCuts[0].second(temp.path(), rows);
  // The first row of 7203 again, in the last month's file, after the earlier rows went to the file.
  QuoteRow again = *std::find_if(rows.begin(), rows.end(), [](const QuoteRow& row) { return row.code == 7203; });
  std::string last = temp.path() + "in/m" + std::to_string(rows.back().date / 100) + ".csv";
  std::vector<QuoteRow> lastMonth;
  std::copy_if(rows.begin(), rows.end(), std::back_inserter(lastMonth),
               [&rows](const QuoteRow& row) { return row.date / 100 == rows.back().date / 100; });
  lastMonth.push_back(again);
  testing::WriteText(last, testing::QuotesCsv(lastMonth, QuoteForm::kVersion2));
  std::vector<std::string> args = {"import", temp.path() + "data"};
  args.insert(args.end(), words.begin(), words.end());
  testing::CliRun run = testing::RunCommand(args);
  EXPECT_EQ(run.code, kExitFailure);
  std::string first = temp.path() + "in/m" + std::to_string(rows.front().date / 100) + ".csv";
  // A file's first row is its line 2, below the header.
  std::size_t firstLine =
      std::find_if(rows.begin(), rows.end(), [](const QuoteRow& row) { return row.code == 7203; }) - rows.begin() + 2;
  EXPECT_EQ(run.err, "kestrova-cli import: " + last + " " + std::to_string(lastMonth.size() + 1) +
                         " 行目 Date 列: 同じ銘柄と日付の行が " + first + " " + std::to_string(firstLine) +
                         " 行目 にもあります: '" + std::to_string(again.date) + "'\n");
  EXPECT_FALSE(std::filesystem::exists(temp.path() + "data"));
}

TEST(ImportFileOrder, ATemporaryFileThatCannotBeWrittenLeavesTheDirectoryAsItWas) {
  TempDir temp;
  const std::string dir = temp.path() + "data";
  const std::vector<QuoteRow> rows = History(true);
  ImportOk(dir, OneFile(temp.path(), testing::RowsBetween(rows, rows.front().date, 20230630)));
  std::vector<std::string> update = {"import", dir};
  for (const std::string& word : OneFile(temp.path() + "update/", rows)) update.push_back(word);
  const std::map<std::string, std::string> before = testing::Snapshot(dir);
  const std::vector<std::string> entries = Entries(temp.path());

  // The first rows that go to the temporary file pass the limit; a price file alone would not.
  testing::ChildRun cut = testing::RunCliWithFileSizeLimit(16 << 10, update);
  EXPECT_EQ(cut.code, kExitFailure);
  EXPECT_EQ(cut.err, "kestrova-cli import: 一時ファイルに書き込めません (ファイルの大きさの上限を超えました): " +
                         temp.path().substr(0, temp.path().size() - 1) + "\n");
  EXPECT_TRUE(testing::Snapshot(dir) == before);
  EXPECT_EQ(Entries(temp.path()), entries);

  // The file leaves holes between the parts its readers fill: its size passes what it holds.
  testing::ChildRun roomy = testing::RunCliWithFileSizeLimit(8 << 20, update);
  EXPECT_EQ(roomy.code, kExitOk) << roomy.err;
  EXPECT_FALSE(testing::Snapshot(dir) == before);
  EXPECT_EQ(Entries(temp.path()), entries);
}

}  // namespace
}  // namespace kestrova
