/*
 * Drives the demo-data command through RunCli with captured output streams, checking exit codes
 * and what is printed. A good run prints a one-line summary to out and nothing to err. Bad
 * arguments exit with kExitBadArguments and a failed write with kExitFailure; either way exactly
 * one line goes to err and nothing to out.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

#include "cli/cli.h"
#include "data/calendar.h"
#include "data/file_io.h"
#include "support/temp_dir.h"

namespace kestrova {
namespace {

using testing::TempDir;

// Runs `demo-data ARGS...` and keeps what it printed.
class DemoCommandTest : public ::testing::Test {
 protected:
  int Run(std::vector<std::string> args) {
    args.insert(args.begin(), "demo-data");
    // Both streams are emptied before each run, so the checks that follow see only the latest
    // run's output.
    out.str("");
    err.str("");
    return RunCli(args, out, err);
  }
  int ErrorLines() const {
    std::string text = err.str();
    // Counts newline characters, so a message split over two lines counts as two.
    return static_cast<int>(std::count(text.begin(), text.end(), '\n'));
  }
  std::ostringstream out, err;
  TempDir dir;
};

TEST_F(DemoCommandTest, WritesTheMarketAndSummarisesIt) {
  std::string target = dir.path() + "new/market";  // created with its parent
  // The parent folder "new" does not exist yet, and the printed path below gains a trailing slash.
  ASSERT_EQ(Run({target, "--stocks", "5", "--seed", "3", "--last-date", "20250614"}), kExitOk) << err.str();
  EXPECT_EQ(out.str(), "5 stocks, daily/weekly/monthly bars, 2000/07/31 to 2025/06/13 (daily from 2024/03/25) in " +
                           target + "/\n");
  EXPECT_EQ(err.str(), "");
  Calendar calendar;
  ASSERT_TRUE(LoadCalendar(target + "/", kWeekly, calendar));
  // Slot 300 is the weekly calendar's last slot here, matching the "to 2025/06/13" in the summary.
  EXPECT_EQ(calendar.CalendarDate[300], 20250613);  // Saturday steps back to Friday
}

TEST_F(DemoCommandTest, BadArgumentsExitWithOneLine) {
  // In turn: no target, two targets, 0 and 8001 stocks, a count with trailing letters, a negative
  // seed, a date that does not exist, a date too early, a date in the wrong form, an option with
  // no value, and an option the command does not take.
  const std::vector<std::vector<std::string>> cases = {
      {},
      {"a", "b"},
      {dir.path(), "--stocks", "0"},
      {dir.path(), "--stocks", "8001"},
      {dir.path(), "--stocks", "12x"},
      {dir.path(), "--seed", "-1"},
      {dir.path(), "--last-date", "20250230"},
      {dir.path(), "--last-date", "19961231"},
      {dir.path(), "--last-date", "2025-06-13"},
      {dir.path(), "--stocks"},
      {dir.path(), "--data-dir", "x"},
  };
  for (const auto& args : cases) {
    EXPECT_EQ(Run(args), kExitBadArguments) << (args.empty() ? "" : args.back());
    EXPECT_EQ(ErrorLines(), 1) << err.str();
    EXPECT_EQ(out.str(), "");
  }
  // No refused case wrote anything into the directory.
  EXPECT_FALSE(ReadWholeFile(dir.path() + "date.day"));
}

TEST_F(DemoCommandTest, WriteFailureExitsWithOne) {
  // A regular file stands where the market directory must go, so generating fails after the
  // arguments are accepted.
  ASSERT_TRUE(WriteWholeFile(dir.path() + "file", "x"));
  EXPECT_EQ(Run({dir.path() + "file", "--stocks", "3"}), kExitFailure);
  EXPECT_EQ(ErrorLines(), 1) << err.str();
  EXPECT_EQ(out.str(), "");
}

}  // namespace
}  // namespace kestrova
