/*
 * Checks where the per-user data folder lies and when a demo market is written there.
 * UserDataFolder prefers an absolute XDG_DATA_HOME, falls back to an absolute HOME plus
 * .local/share, and gives an empty string when neither is usable. FindDriverFolder gives that
 * folder until a driver file appears in the working directory, and then gives an empty string,
 * which stands for the working directory. WriteDemoHome generates a market and writes a driver
 * naming it.
 */
#include "demo/data_home.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "data/calendar.h"
#include "data/file_io.h"
#include "data/stock_table.h"
#include "support/temp_dir.h"

namespace kestrova {
namespace {

using testing::ScopedCurrentDir;
using testing::ScopedEnv;
using testing::TempDir;

TEST(DataHome, UserFolderFollowsTheXdgRules) {
  struct Case { const char* xdg; const char* home; const char* folder; };
  const Case cases[] = {
      {"/data", "/home/u", "/data/kestrova/"},
      {"/data/", "/home/u/", "/data/kestrova/"},
      {nullptr, "/home/u/", "/home/u/.local/share/kestrova/"},
      {"/", nullptr, "/kestrova/"},
      {nullptr, "/home/u", "/home/u/.local/share/kestrova/"},
      {"", "/home/u", "/home/u/.local/share/kestrova/"},
      {"relative/data", "/home/u", "/home/u/.local/share/kestrova/"},  // only absolute paths count
      {nullptr, nullptr, ""},
      {"", "home/u", ""},
  };
  // Both values are printed on failure, with a null shown as "null", since either argument may be
  // missing.
  for (const Case& c : cases) {
    EXPECT_EQ(UserDataFolder(c.xdg, c.home), c.folder) << (c.xdg ? c.xdg : "null") << " " << (c.home ? c.home : "null");
  }
}

TEST(DataHome, ADriverInTheWorkingDirectoryWins) {
  TempDir work, xdg;
  ScopedCurrentDir cwd(work.path());
  ScopedEnv env("XDG_DATA_HOME", xdg.path().c_str());
  // With no driver in the working directory, the folder comes from XDG_DATA_HOME, and it still
  // needs a demo market.
  EXPECT_EQ(FindDriverFolder(), xdg.path() + "kestrova/");
  EXPECT_TRUE(NeedsDemoMarket(FindDriverFolder()));
  ASSERT_TRUE(WriteWholeFile("driver", "\"/elsewhere/\"\r\n"));
  // The driver's contents are not read here; its presence alone makes the working directory win.
  EXPECT_EQ(FindDriverFolder(), "");
  EXPECT_FALSE(NeedsDemoMarket(""));
}

TEST(DataHome, FirstStartWritesADemoMarketAndTheDriverNamingIt) {
  TempDir xdg;
  std::string folder = xdg.path() + "a/b/kestrova/";
  ASSERT_TRUE(WriteDemoHome(folder, DemoOptions{12, 3, 20251230}));
  EXPECT_FALSE(NeedsDemoMarket(folder));
  std::string dataDir;
  ASSERT_TRUE(ReadDataDir(dataDir, folder + "driver"));
  EXPECT_EQ(dataDir, folder + "demo-data/");
  Calendar calendar;
  ASSERT_TRUE(LoadCalendar(dataDir, kDaily, calendar));
  // The daily calendar's last slot, kSlots, holds the requested last date.
  EXPECT_EQ(calendar.CalendarDate[kSlots], 20251230);
  StockTableReader table;
  ASSERT_TRUE(table.Open(dataDir));
  int codes = 0;
  for (; !table.AtEnd(); table.NextCode()) ++codes;
  EXPECT_GE(codes, 12);
}

TEST(DataHome, AFailedFirstStartLeavesNoDriver) {
  TempDir xdg;
  ASSERT_TRUE(WriteWholeFile(xdg.path() + "kestrova", "a file where the folder belongs"));
  EXPECT_FALSE(WriteDemoHome(xdg.path() + "kestrova/", DemoOptions{12}));
  std::string bad = xdg.path() + "k/";
  // Zero stocks are refused before anything is written, so the folder still needs a demo market
  // afterwards.
  EXPECT_FALSE(WriteDemoHome(bad, DemoOptions{0}));  // refused options write nothing
  EXPECT_TRUE(NeedsDemoMarket(bad));
}

}  // namespace
}  // namespace kestrova
