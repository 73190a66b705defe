// The command line of `import`: what it needs, the files a shell glob adds, and the summary with the
// driver line to use.

#include <gtest/gtest.h>

#include "cli/cli.h"
#include "data/update_record.h"
#include "data/work_steps.h"
#include "importing/quote_fixture.h"
#include "support/temp_dir.h"

namespace kestrova {
namespace {

using testing::TempDir;

TEST(ImportCommand, NeedsADirectoryAndQuoteFiles) {
  const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
      {{"import"}, "import には作成・更新する DIR を指定してください"},
      {{"import", "somewhere"}, "import には --quotes FILE を 1 つ以上指定してください"},
      {{"import", "somewhere", "--quotes"}, "オプション --quotes には値が必要です"},
      {{"import", "somewhere", "--quotes", "q.csv", "--since", "1"}, "知らないオプションです: --since"},
  };
  for (const auto& [args, message] : cases) {
    testing::CliRun run = testing::RunCommand(args);
    EXPECT_EQ(run.code, kExitBadArguments) << message;
    EXPECT_NE(run.err.find(message), std::string::npos) << run.err;
  }
}

TEST(ImportCommand, GlobbedFilesAreQuotesTooAndTheSummaryGivesTheDriverLine) {
  TempDir temp;
  const std::vector<int32_t> dates = testing::Weekdays(20241227, 4);  // over the turn of the year
  const std::vector<testing::QuoteRow> rows = testing::SampleMarket({1301, 7203}, dates);
  testing::WriteText(temp.path() + "q1.csv",
                     testing::QuotesCsv(testing::RowsBetween(rows, dates[0], dates[1]), testing::QuoteForm::kVersion2));
  testing::WriteText(temp.path() + "q2.csv",
                     testing::QuotesCsv(testing::RowsBetween(rows, dates[2], dates[3]), testing::QuoteForm::kVersion1));
  // `--quotes q*.csv` as the shell hands it over.
  testing::CliRun run =
      testing::RunCommand({"import", temp.path() + "data", "--quotes", temp.path() + "q1.csv", temp.path() + "q2.csv"});
  ASSERT_EQ(run.code, kExitOk) << run.err;
  EXPECT_EQ(run.out,
            "銘柄 2, 日数 4 (2024/12/27 - 2025/01/01), 除外したコード 0, 分割・併合 0\n"
            "日足は 4 本しかありません (300 本に足りません)\n"
            "週足は 2 本しかありません (300 本に足りません)\n"
            "月足は 2 本しかありません (300 本に足りません)\n"
            "銘柄ごとに 101 本の日足が要るため、まだ検索で合格する日はありません\n"
            "1004: 取り込んだ銘柄の等ウェイト指数\n"
            "driver: \"" +
                temp.path() + "data/\"\n");
}

// The working directory itself as DIR: the import replaces it under the process's feet and still
// names it in the driver line.
TEST(ImportCommand, TheWorkingDirectoryCanBeImportedInto) {
  TempDir temp;
  const std::vector<testing::QuoteRow> rows = testing::SampleMarket({1301, 7203}, testing::Weekdays(20241227, 2));
  testing::WriteText(temp.path() + "q1.csv",
                     testing::QuotesCsv(testing::RowsBetween(rows, 20241227, 20241227), testing::QuoteForm::kVersion2));
  testing::WriteText(temp.path() + "q2.csv", testing::QuotesCsv(rows, testing::QuoteForm::kVersion2));
  ASSERT_EQ(testing::Import(temp.path() + "data", {temp.path() + "q1.csv"}).code, kExitOk);
  testing::CliRun run;
  {
    testing::ScopedCurrentDir inside(temp.path() + "data");
    run = testing::Import(".", {temp.path() + "q2.csv"});
  }
  ASSERT_EQ(run.code, kExitOk) << run.err;
  EXPECT_NE(run.out.find("driver: \"" + temp.path() + "data/\"\n"), std::string::npos) << run.out;
}

}  // namespace
}  // namespace kestrova

namespace kestrova {
namespace {

// 150 days: the search needs 101 bars before its day, so its first day is the 102nd.
TEST(ImportCommand, AShortHistoryNamesTheFirstDayASearchCanPass) {
  TempDir temp;
  const std::vector<int32_t> dates = testing::Weekdays(20240102, 150);
  testing::WriteText(temp.path() + "q.csv",
                     testing::QuotesCsv(testing::SampleMarket({1301}, dates), testing::QuoteForm::kVersion2));
  testing::CliRun run = testing::Import(temp.path() + "data", {temp.path() + "q.csv"});
  ASSERT_EQ(run.code, kExitOk) << run.err;
  EXPECT_NE(run.out.find("日足は 150 本しかありません (300 本に足りません)\n週足は 31 本しかありません"),
            std::string::npos)
      << run.out;
  EXPECT_NE(run.out.find("検索で合格銘柄が出るのは 2024/05/22 以降です"), std::string::npos) << run.out;
}

}  // namespace
}  // namespace kestrova

namespace kestrova {
namespace {

// --progress prints a line a file for the program that shows the import; the record beside the
// directory tells how each import ended, a refused one with its file and line.
TEST(ImportCommand, PrintsItsStepsAndRecordsHowItEndedBesideTheDirectory) {
  TempDir temp;
  std::vector<int32_t> dates = testing::Weekdays(20240104, 4);
  std::vector<testing::QuoteRow> rows = testing::SampleMarket({1301, 7203}, dates);
  testing::WriteText(temp.path() + "a.csv",
                     testing::QuotesCsv(testing::RowsBetween(rows, dates[0], dates[1]), testing::QuoteForm::kVersion2));
  testing::WriteText(temp.path() + "b.csv",
                     testing::QuotesCsv(testing::RowsBetween(rows, dates[2], dates[3]), testing::QuoteForm::kVersion2));
  std::string dir = temp.path() + "data/";
  testing::CliRun run = testing::Import(dir, {temp.path() + "a.csv", temp.path() + "b.csv"}, {kProgressOption});
  ASSERT_EQ(run.code, 0) << run.err;
  EXPECT_EQ(run.err, FormatImportStep(1, 2, 4, 2) + "\n" + FormatImportStep(2, 2, 8, 2) + "\n");
  std::optional<UpdateRecord> record = ReadUpdateRecord(dir);
  ASSERT_TRUE(record);
  EXPECT_EQ(record->kind, UpdateKind::kImport);
  EXPECT_TRUE(record->ok);
  EXPECT_EQ(record->lastDay, dates[3]);

  testing::WriteText(temp.path() + "c.csv", "Date,Code\n");
  testing::CliRun refused = testing::Import(dir, {temp.path() + "c.csv"});
  ASSERT_EQ(refused.code, kExitFailure);
  record = ReadUpdateRecord(dir);
  ASSERT_TRUE(record);
  EXPECT_FALSE(record->ok);
  EXPECT_EQ(record->lastDay, dates[3]);
  EXPECT_EQ(record->message.rfind(temp.path() + "c.csv 1 行目: ", 0), 0u) << record->message;
  EXPECT_NE(refused.err.find(record->message), std::string::npos) << refused.err;
}

}  // namespace
}  // namespace kestrova
