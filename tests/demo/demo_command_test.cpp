#include <gtest/gtest.h>

#include <sstream>

#include "cli/cli.h"
#include "data/calendar.h"
#include "data/file_io.h"
#include "support/temp_dir.h"

namespace kestrova {
namespace {

using testing::TempDir;

struct CliRun {
  int code;
  std::string out, err;
};

CliRun RunCommand(const std::vector<std::string>& args) {
  std::ostringstream out, err;
  int code = RunCli(args, out, err);
  return {code, out.str(), err.str()};
}

int LineCount(const std::string& text) { return static_cast<int>(std::count(text.begin(), text.end(), '\n')); }

TEST(DemoCommandTest, WritesTheMarketAndSummarisesIt) {
  TempDir dir;
  std::string target = dir.path() + "new/market";  // created with its parent
  CliRun run = RunCommand({"demo-data", target, "--stocks", "5", "--seed", "3", "--last-date", "20250614"});
  ASSERT_EQ(run.code, kExitOk) << run.err;
  EXPECT_EQ(run.out, "5 stocks, daily/weekly/monthly bars, 2000/07/31 to 2025/06/13 (daily from 2024/03/25) in " +
                         target + "/\n");
  EXPECT_EQ(run.err, "");
  Calendar calendar;
  ASSERT_TRUE(LoadCalendar(target + "/", kWeekly, calendar));
  EXPECT_EQ(calendar.CalendarDate[300], 20250613);  // Saturday steps back to Friday
}

TEST(DemoCommandTest, BadArgumentsExitWithOneLine) {
  TempDir dir;
  const std::vector<std::vector<std::string>> cases = {
      {"demo-data"},
      {"demo-data", "a", "b"},
      {"demo-data", dir.path(), "--stocks", "0"},
      {"demo-data", dir.path(), "--stocks", "8001"},
      {"demo-data", dir.path(), "--stocks", "12x"},
      {"demo-data", dir.path(), "--seed", "-1"},
      {"demo-data", dir.path(), "--last-date", "20250230"},
      {"demo-data", dir.path(), "--last-date", "19961231"},
      {"demo-data", dir.path(), "--last-date", "2025-06-13"},
      {"demo-data", dir.path(), "--stocks"},
      {"demo-data", dir.path(), "--data-dir", "x"},
  };
  for (const auto& args : cases) {
    CliRun run = RunCommand(args);
    EXPECT_EQ(run.code, kExitBadArguments) << args.back();
    EXPECT_EQ(LineCount(run.err), 1) << run.err;
    EXPECT_EQ(run.out, "");
  }
  EXPECT_FALSE(ReadWholeFile(dir.path() + "date.day"));
}

TEST(DemoCommandTest, WriteFailureExitsWithOne) {
  TempDir dir;
  ASSERT_TRUE(WriteWholeFile(dir.path() + "file", "x"));
  CliRun run = RunCommand({"demo-data", dir.path() + "file", "--stocks", "3"});
  EXPECT_EQ(run.code, kExitFailure);
  EXPECT_EQ(LineCount(run.err), 1) << run.err;
  EXPECT_EQ(run.out, "");
}

}  // namespace
}  // namespace kestrova
