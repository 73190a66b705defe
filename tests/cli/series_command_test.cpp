/*
 * Tests of the `series` command, which prints a comment line, a CSV header and one line per
 * calendar slot with raw and adjusted prices. The fixture writes daily and weekly weekday
 * calendars and a flat daily price file for code 1004, with adjustPct 100 set on record 99. The
 * tests check the printed bars, finding the data directory through a driver file in the working
 * directory or in the per-user folder, and the exit code and message for each bad argument or
 * missing file.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "cli/cli.h"
#include "data/data_writer.h"
#include "data/workspace.h"
#include "support/cli_run.h"
#include "support/fixture.h"
#include "support/temp_dir.h"

namespace kestrova {
namespace {

using testing::CliRun;
using testing::RunCommand;
using testing::Split;
using testing::TempDir;

class SeriesCommandTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(WriteCalendar(dir.path(), kDaily, testing::WeekdayCalendar(20050103)));
    ASSERT_TRUE(WriteCalendar(dir.path(), kWeekly, testing::WeekdayCalendar(20050107)));
    std::vector<PriceRecord> records = testing::FlatSeries(1000, 5, 280, 1234.56);
    records[99].adjustPct = 100;
    ASSERT_TRUE(WritePriceFile(dir.path(), kDaily, 1004, records));
  }
  TempDir dir;
};

TEST_F(SeriesCommandTest, PrintsTheLoadedAndAdjustedBars) {
  std::string dataDir = dir.path().substr(0, dir.path().size() - 1);  // without the trailing '/'
  CliRun run = RunCommand({"series", "1004", "--data-dir", dataDir});
  ASSERT_EQ(run.code, 0) << run.err;
  std::vector<std::string> lines = Split(run.out);
  // 302 lines: the comment line, the header and the calendar's 300 slots.
  ASSERT_EQ(lines.size(), 302u);
  EXPECT_EQ(lines[0], "# code=1004 timeframe=daily first_bar=5 last_bar=280");
  EXPECT_EQ(lines[1],
            "Slot,CalendarRaw,CalendarDate,OpenRaw,HighRaw,LowRaw,CloseRaw,Volume,AdjustPct,AdjOpen,AdjHigh,"
            "AdjLow,AdjClose");
  // Slot 1 lies before the first bar, so its prices print as zero while its dates still appear.
  EXPECT_EQ(lines[2], "1,50103,20050103,0,0,0,0,1,0,0,0,0,0");
  // Bars before slot 100 come out adjusted to half the raw 1000, while slot 100 itself, adjustPct
  // 100, keeps 1000; the volume prints with one decimal.
  EXPECT_EQ(lines[6], "5,50107,20050107,1000,1000,1000,1000,1234.6,0,500,500,500,500");
  EXPECT_EQ(lines[101], "100,50520,20050520,1000,1000,1000,1000,1234.6,100,1000,1000,1000,1000");
  EXPECT_EQ(lines[301].substr(0, 4), "300,");
  // Past the last bar every price is zero; searching for a comma from index 4 skips the slot and
  // the raw calendar field, so the check starts at the date.
  EXPECT_EQ(lines[301].substr(lines[301].find(',', 4)), ",20060224,0,0,0,0,0,0,0,0,0,0");
}

TEST_F(SeriesCommandTest, ReadsTheDataDirectoryFromTheDriverFile) {
  // The driver file in the working directory names the data directory, so no --data-dir is given.
  ASSERT_TRUE(WriteDriverFile(dir.path() + "driver", dir.path()));
  testing::ScopedCurrentDir cwd(dir.path());
  CliRun run = RunCommand({"series", "1004", "--timeframe", "weekly"});
  ASSERT_EQ(run.code, 0) << run.err;
  // No weekly price file was written, and the header then reports first_bar=301 and last_bar=0.
  EXPECT_EQ(Split(run.out)[0], "# code=1004 timeframe=weekly first_bar=301 last_bar=0");
  EXPECT_EQ(Split(run.out)[2], "1,50107,20050107,0,0,0,0,0,0,0,0,0,0");
}

TEST_F(SeriesCommandTest, ErrorsNameTheArgumentOrFile) {
  struct Case {
    std::vector<std::string> args;
    int code;
    const char* mentions;
  };
  // Argument errors exit with 2 and file errors with 1; the monthly case fails on date.mon, a
  // calendar the fixture never wrote.
  const Case cases[] = {
      {{"series", "abc", "--data-dir", dir.path()}, 2, "CODE"},
      {{"series", "0", "--data-dir", dir.path()}, 2, "CODE"},
      {{"series", "1004", "--timeframe", "hourly", "--data-dir", dir.path()}, 2, "hourly"},
      {{"series", "1004", "--bogus"}, 2, "--bogus"},
      {{"series", "1004", "--data-dir"}, 2, "--data-dir"},
      {{"nonsense"}, 2, "nonsense"},
      {{"series", "1004", "--timeframe", "monthly", "--data-dir", dir.path()}, 1, "date.mon"},
      {{"series", "4350", "--data-dir", dir.path()}, 1, "4350 の価格ファイルも銘柄名もありません"},
  };
  for (const Case& c : cases) {
    CliRun run = RunCommand(c.args);
    EXPECT_EQ(run.code, c.code) << c.args[1];
    EXPECT_NE(run.err.find(c.mentions), std::string::npos) << run.err;
    // In every case stdout stays empty.
    EXPECT_TRUE(run.out.empty());
  }
}

TEST(SeriesCommand, MissingDriverFileIsReportedWithoutAHomeFolder) {
  TempDir dir;
  testing::ScopedCurrentDir cwd(dir.path());
  // With XDG_DATA_HOME and HOME both unset there is no per-user folder to look in, so the run ends
  // with the missing-driver error.
  testing::ScopedEnv xdg("XDG_DATA_HOME", nullptr);
  testing::ScopedEnv home("HOME", nullptr);
  CliRun run = RunCommand({"series", "1004"});
  EXPECT_EQ(run.code, 1);
  EXPECT_NE(run.err.find("driver"), std::string::npos);
}

// Started elsewhere than beside a `driver`, the program reads the one in its per-user folder.
TEST_F(SeriesCommandTest, WithoutADriverHereReadsTheOneInTheUserFolder) {
  TempDir work, xdg;
  ASSERT_TRUE(std::filesystem::create_directory(xdg.path() + "kestrova"));
  ASSERT_TRUE(WriteDriverFile(xdg.path() + "kestrova/driver", dir.path()));
  testing::ScopedCurrentDir cwd(work.path());
  // XDG_DATA_HOME points at a folder holding kestrova/driver, which names the fixture's data
  // directory.
  testing::ScopedEnv env("XDG_DATA_HOME", xdg.path().c_str());
  CliRun run = RunCommand({"series", "1004"});
  ASSERT_EQ(run.code, 0) << run.err;
  EXPECT_EQ(Split(run.out)[0], "# code=1004 timeframe=daily first_bar=5 last_bar=280");
  EXPECT_TRUE(run.err.empty()) << run.err;
}

}  // namespace
}  // namespace kestrova
