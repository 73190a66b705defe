#include "market/trading_calendar.h"

#include <gtest/gtest.h>

#include "data/workspace.h"

namespace kestrova {
namespace {

TEST(TradingCalendarTest, ClosesOnWeekendsYearEndAndNationalHolidays) {
  struct Case {
    int32_t date;
    bool trading;
  };
  const Case cases[] = {
      {20241230, true},  {20241231, false}, {20250102, false}, {20250103, false},
      {20250106, true},  {20250113, false},                                        // second Monday of January
      {20000110, false}, {19990115, false}, {20250211, false}, {20250224, false},  // 23 Feb on a Sunday
      {20250320, false},                                                           // vernal equinox
      {20250429, false}, {20250505, false}, {20250506, false},  // Greenery Day on a Sunday moves past 5 May
      {20250507, true},  {20060504, false},                     // between two holidays
      {20250721, false}, {20250811, false}, {20250915, false}, {20250923, false},
      {20251013, false}, {20251103, false}, {20251124, false},  // Labour Thanksgiving on a Sunday
      {20181224, false}, {20191223, true},                      // the Emperor's Birthday moved to February
      {20190430, false}, {20190502, false}, {20191022, false},  // the enthronement
      {20200720, true},  {20200724, false}, {20201012, true},   // holidays moved for the Games
      {20150922, false}, {20250614, false}, {20250615, false}, {20250613, true},
  };
  for (const Case& c : cases) EXPECT_EQ(IsTradingDay(c.date), c.trading) << c.date;
}

TEST(TradingCalendarTest, SteppingBackAndGroupingIntoBars) {
  EXPECT_EQ(TradingDayOnOrBefore(20250506), 20250502);
  EXPECT_EQ(TradingDayOnOrBefore(20250613), 20250613);
  EXPECT_EQ(TradingDayBefore(20250613), 20250612);
  EXPECT_EQ(TradingDayBefore(20250105), 20241230);
  EXPECT_EQ(MonthStartBefore(20250613, 311), 19990701);
  EXPECT_EQ(PeriodKey(20250613, kWeekly), 20250609);
  EXPECT_EQ(PeriodKey(20250101, kWeekly), 20241230);
  EXPECT_EQ(PeriodKey(20250613, kMonthly), 202506);
  EXPECT_EQ(StoredCalendarDate(19991230), 991230.0f);
  EXPECT_EQ(StoredCalendarDate(20000104), 104.0f);
}

}  // namespace
}  // namespace kestrova
