/*
 * Tests reading the calendar data. They cover decoding stored six-digit floats into eight-digit
 * dates, taking the data folder from the first item of a driver file, loading 300 dates per time
 * frame with errors that name the file, and finding the slot of a date. Each file is written into
 * a TempDir, and paths are joined to the folder exactly as given.
 */
#include <gtest/gtest.h>

#include "data/calendar.h"
#include "data/data_writer.h"
#include "data/file_io.h"
#include "support/fixture.h"
#include "support/temp_dir.h"

namespace kestrova {
namespace {

using testing::TempDir;

// Stored values above 700000 get 19000000 added and the rest get 20000000. So 700101 becomes
// 19700101, while 700000 becomes 20700000 and 0 becomes 20000000.
TEST(DecodeCalendarDate, SplitsCenturiesAbove700000) {
  struct Case {
    float stored;
    int32_t date;
  };
  const Case cases[] = {{991230, 19991230}, {51230, 20051230},  {104, 20000104},
                        {700101, 19700101}, {700000, 20700000}, {0, 20000000}};
  for (const Case& c : cases) EXPECT_EQ(DecodeCalendarDate(c.stored), c.date) << c.stored;
}

TEST(ReadDataDir, TakesTheFirstItemOfTheDriverFile) {
  TempDir dir;
  struct Case {
    const char* content;
    const char* dataDir;
  };
  // The first item ends at the first comma outside quotes or at the line end. Quotes are stripped,
  // keeping the comma inside, and leading blanks are dropped. With no comma, only the first line
  // counts.
  const Case cases[] = {{"\"/mnt/data, 2/\",other\r\n", "/mnt/data, 2/"},
                        {"  /srv/market/,x\r\n", "/srv/market/"},
                        {"/srv/market\n/ignored/", "/srv/market"}};
  for (const Case& c : cases) {
    ASSERT_TRUE(WriteWholeFile(dir.path() + "driver", c.content));
    std::string dataDir;
    ASSERT_TRUE(ReadDataDir(dataDir, dir.path() + "driver"));
    EXPECT_EQ(dataDir, c.dataDir);
  }
}

TEST(ReadDataDir, MissingDriverIsOneErrorNamingThePath) {
  TempDir dir;
  std::string dataDir = "unchanged";
  // On failure dataDir keeps its earlier value and the message carries the full driver path.
  Status status = ReadDataDir(dataDir, dir.path() + "driver");
  EXPECT_FALSE(status);
  EXPECT_NE(status.message().find(dir.path() + "driver"), std::string::npos);
  EXPECT_EQ(dataDir, "unchanged");
}

TEST(LoadCalendar, ReadsThe300DatesOfTheTimeFrame) {
  TempDir dir;
  std::vector<float> days = testing::WeekdayCalendar(20050103, 310);  // more than 300: the rest is ignored
  ASSERT_TRUE(WriteCalendar(dir.path(), kDaily, days));
  ASSERT_TRUE(WriteCalendar(dir.path(), kWeekly, {51230, 60106}));
  Calendar calendar;
  ASSERT_TRUE(LoadCalendar(dir.path(), kDaily, calendar));
  // CalendarRaw keeps the stored six-digit form and CalendarDate the decoded date.
  EXPECT_EQ(calendar.CalendarRaw[1], 50103);
  EXPECT_EQ(calendar.CalendarDate[1], 20050103);
  EXPECT_EQ(calendar.CalendarRaw[300], days[299]);

  // A short calendar is reported, and still fills its items and leaves the other slots without a date.
  EXPECT_FALSE(LoadCalendar(dir.path(), kWeekly, calendar));
  EXPECT_EQ(calendar.CalendarDate[2], 20060106);
  EXPECT_EQ(calendar.CalendarRaw[3], 0);
  EXPECT_EQ(calendar.CalendarDate[3], 0);
  // Slot 300 held a daily date before this load, so every slot is cleared before the weekly file
  // fills its two.
  EXPECT_EQ(calendar.CalendarDate[300], 0);
}

TEST(LoadCalendar, RefusesACalendarThatCannotBeRightNamingTheFile) {
  struct Case {
    std::string text;
    const char* message;
  };
  // A short file reports how many items it had, 0 for an empty one. A non-number reports its
  // position counted from 1: trailing letters, a quoted number, or a bad third item in a 120-item
  // file. The last case shows items are checked as they are read, before the count. Each message
  // ends with the file's path.
  const Case cases[] = {
      {testing::CalendarFileText(100), "カレンダーファイルの日付が300個に足りません（100個）: "},
      {testing::CalendarFileText(299), "カレンダーファイルの日付が300個に足りません（299個）: "},
      {"", "カレンダーファイルの日付が300個に足りません（0個）: "},
      {testing::CalendarFileText(300, 7, "5x123"), "カレンダーファイルの7番目の項目が数値ではありません: "},
      {testing::CalendarFileText(300, 300, "\"51230\""), "カレンダーファイルの300番目の項目が数値ではありません: "},
      {testing::CalendarFileText(120, 3, "abc"), "カレンダーファイルの3番目の項目が数値ではありません: "},
      {testing::DatelessCalendarText(), "カレンダーファイルに日付がありません: "},
  };
  TempDir dir;
  for (const Case& c : cases) {
    ASSERT_TRUE(WriteWholeFile(dir.path() + "date.day", c.text));
    Calendar calendar;
    Status status = LoadCalendar(dir.path(), kDaily, calendar);
    EXPECT_EQ(status.message(), c.message + dir.path() + "date.day");
  }
}

TEST(LoadCalendar, AcceptsASlotWithoutADateAndAnythingAfterThe300thItem) {
  TempDir dir;
  ASSERT_TRUE(WriteWholeFile(dir.path() + "date.day", testing::CalendarFileText(300, 150, "0") + "x, 1e999zz\r\n"));
  Calendar calendar;
  ASSERT_TRUE(LoadCalendar(dir.path(), kDaily, calendar));
  // A stored 0 decodes to 20000000, yet SlotHoldsDate still reports slot 150 as having no date.
  // Items after the 300th, even unreadable ones, are never looked at.
  EXPECT_EQ(calendar.CalendarDate[150], 20000000);
  EXPECT_FALSE(SlotHoldsDate(calendar, 150));
  EXPECT_TRUE(SlotHoldsDate(calendar, 151));
}

TEST(LoadCalendar, MissingFileIsReportedAndLeavesEmptySlots) {
  TempDir dir;
  Calendar calendar;
  calendar.CalendarDate[5] = 20050101;
  // Monthly time frames read date.mon. A missing file still clears slot 5, which was set before
  // the call.
  Status status = LoadCalendar(dir.path(), kMonthly, calendar);
  EXPECT_FALSE(status);
  EXPECT_NE(status.message().find(dir.path() + "date.mon"), std::string::npos);
  EXPECT_EQ(calendar.CalendarDate[5], 0);
}

TEST(LoadCalendar, DataDirWithoutSeparatorRunsIntoTheFileName) {
  TempDir dir;
  ASSERT_TRUE(WriteWholeFile(dir.path() + "marketdate.day", testing::CalendarFileText(300)));
  Calendar calendar;
  // No separator is added, so "market" and "date.day" join into one file name.
  ASSERT_TRUE(LoadCalendar(dir.path() + "market", kDaily, calendar));
  EXPECT_EQ(calendar.CalendarDate[1], 20050103);
}

TEST(FindCalendarSlot, FindsTheLowestSlotOrMinusOne) {
  Calendar calendar;
  calendar.CalendarDate[7] = 20051230;
  calendar.CalendarDate[9] = 20051230;
  calendar.CalendarDate[300] = 20060104;
  // Two slots hold the same date and the lower one wins. Slot 300 is searched too, and an absent
  // date gives −1.
  EXPECT_EQ(FindCalendarSlot(calendar, 20051230), 7);
  EXPECT_EQ(FindCalendarSlot(calendar, 20060104), 300);
  EXPECT_EQ(FindCalendarSlot(calendar, 20051231), -1);
}

}  // namespace
}  // namespace kestrova
