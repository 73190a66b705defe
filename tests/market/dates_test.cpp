/*
 * Checks dates held as yyyymmdd integers: ParseDate accepts only the dashed and the eight-digit
 * forms of a real day in the years 1970 to 2069, IsValidDate keeps the Gregorian leap rules, and
 * AddDays, ToSysDays and ToYyyymmdd step across month, year and leap boundaries.
 */
#include "market/dates.h"

#include <gtest/gtest.h>

#include <optional>
#include <string_view>

namespace kestrova {
namespace {

TEST(DatesTest, ParsesBothGrammarsAndOnlyRealDatesACalendarHolds) {
  struct Case {
    std::string_view text;
    std::optional<int32_t> date;
  };
  // Rejected too: any sign or space, a one-digit month or day, another separator, any length but 8
  // digits or 10 characters, and years outside 1970 to 2069, such as 1969-12-31 and 20700101.
  const Case cases[] = {
      {"2024-01-31", 20240131},     {"20240131", 20240131},
      {"2024-02-29", 20240229},     {"20240229", 20240229},  // a leap day
      {"2023-02-29", std::nullopt}, {"20230229", std::nullopt},
      {"2100-02-29", std::nullopt}, {"2024-04-31", std::nullopt},
      {"2024-13-01", std::nullopt}, {"2024-00-10", std::nullopt},
      {"20240100", std::nullopt},   {"1970-01-01", 19700101},
      {"20691231", 20691231},  // the years a calendar file holds
      {"1969-12-31", std::nullopt}, {"20700101", std::nullopt},
      {"", std::nullopt},           {"2024-1-31", std::nullopt},
      {"2024/01/31", std::nullopt}, {"2024-01-3x", std::nullopt},
      {"+2024-01-3", std::nullopt}, {"2024-+1-31", std::nullopt},
      {" 20240131", std::nullopt},  {"2024013", std::nullopt},
      {"202401311", std::nullopt},  {"2024013a", std::nullopt},
      {"-20240131", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(ParseDate(c.text), c.date) << c.text;
}

TEST(DatesTest, ValidDatesAreRealCalendarDays) {
  struct Case {
    int32_t yyyymmdd;
    bool valid;
  };
  // 2000 is a leap year as a multiple of 400, 1900 is not as a plain century; zero and negative
  // values are never valid.
  const Case cases[] = {{20240229, true},  {20230229, false}, {20000229, true},  {19000229, false}, {20241231, true},
                        {20241232, false}, {20241301, false}, {20240001, false}, {0, false},        {-20240101, false}};
  for (const Case& c : cases) EXPECT_EQ(IsValidDate(c.yyyymmdd), c.valid) << c.yyyymmdd;
}

TEST(DatesTest, DaysCountAcrossMonthsYearsAndLeapDays) {
  struct Case {
    int32_t from;
    int days;
    int32_t to;
  };
  const Case cases[] = {{20240228, 1, 20240229},  {20240229, 1, 20240301},   {20230228, 1, 20230301},
                        {20241231, 1, 20250101},  {20250101, -1, 20241231},  {19700101, 0, 19700101},
                        {20240131, 30, 20240301}, {20240301, -366, 20230301}};
  for (const Case& c : cases) {
    EXPECT_EQ(AddDays(c.from, c.days), c.to) << c.from << " " << c.days;
    EXPECT_EQ(ToYyyymmdd(ToSysDays(c.to)), c.to);
  }
  // ToSysDays counts days from 1970-01-01, so 2000-01-01 lies 10957 days after it: 30 years of 365
  // days plus 7 leap days.
  EXPECT_EQ(ToSysDays(19700101).time_since_epoch().count(), 0);
  EXPECT_EQ(ToSysDays(20000101).time_since_epoch().count(), 10957);
}

}  // namespace
}  // namespace kestrova
