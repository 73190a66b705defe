/*
 * Checks when a per-user folder needs a demo market and what WriteDemoHome leaves behind. A folder
 * without a driver file needs one whether or not it exists, and the empty folder, meaning the
 * working directory, never does. WriteDemoHome generates a market in demo-data/ under the folder
 * and writes a driver naming it, creating the parent folders. When it fails it writes no driver,
 * so the next start still needs a demo.
 */
#include "demo/demo_home.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "data/calendar.h"
#include "data/file_io.h"
#include "data/stock_table.h"
#include "support/temp_dir.h"

namespace kestrova {
namespace {

using testing::TempDir;

TEST(DemoHome, OnlyAPerUserFolderWithoutADriverNeedsOne) {
  TempDir xdg;
  std::string folder = xdg.path() + "kestrova/";
  EXPECT_TRUE(NeedsDemoMarket(folder));
  EXPECT_FALSE(NeedsDemoMarket(""));  // the working directory, which holds a driver
  std::filesystem::create_directories(folder);
  // Creating the folder is not enough; the driver file is what marks it as set up.
  EXPECT_TRUE(NeedsDemoMarket(folder));
  ASSERT_TRUE(WriteWholeFile(folder + kDriverFileName, "\"/elsewhere/\"\r\n"));
  EXPECT_FALSE(NeedsDemoMarket(folder));
}

TEST(DemoHome, FirstStartWritesADemoMarketAndTheDriverNamingIt) {
  TempDir xdg;
  std::string folder = xdg.path() + "a/b/kestrova/";
  ASSERT_TRUE(WriteDemoHome(folder, DemoOptions{12, 3, 20251230}));
  EXPECT_FALSE(NeedsDemoMarket(folder));
  std::string dataDir;
  ASSERT_TRUE(ReadDataDir(dataDir, folder + kDriverFileName));
  EXPECT_EQ(dataDir, folder + "demo-data/");
  Calendar calendar;
  ASSERT_TRUE(LoadCalendar(dataDir, kDaily, calendar));
  // The last daily slot holds the requested last date.
  EXPECT_EQ(calendar.CalendarDate[kSlots], 20251230);
  StockTableReader table;
  ASSERT_TRUE(table.Open(dataDir));
  int codes = 0;
  for (; !table.AtEnd(); table.NextCode()) ++codes;
  EXPECT_GE(codes, 12);
}

TEST(DemoHome, AFailedFirstStartLeavesNoDriver) {
  TempDir xdg;
  // A file stands at the folder's path, so the folder cannot be made.
  ASSERT_TRUE(WriteWholeFile(xdg.path() + "kestrova", "a file where the folder belongs"));
  EXPECT_FALSE(WriteDemoHome(xdg.path() + "kestrova/", DemoOptions{12}));
  std::string bad = xdg.path() + "k/";
  EXPECT_FALSE(WriteDemoHome(bad, DemoOptions{0}));  // refused options write nothing
  EXPECT_TRUE(NeedsDemoMarket(bad));
}

}  // namespace
}  // namespace kestrova
