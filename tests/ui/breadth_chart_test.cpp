#include "ui/breadth_chart.h"

#include <gtest/gtest.h>

#include "support/fixture.h"

namespace kestrova {
namespace {

Series RatiosFrom(int first, const std::vector<float>& values) {
  Series breadth{};
  for (std::size_t i = 0; i < values.size(); ++i) breadth[first + i] = values[i];
  return breadth;
}

std::vector<int> SlotsFrom(int first, std::size_t count) {
  std::vector<int> slots;
  for (std::size_t i = 0; i < count; ++i) slots.push_back(first + static_cast<int>(i));
  return slots;
}

TEST(BreadthChartRange, ScalesTheWrittenExtremesWithinTheFixedStartingRange) {
  struct Case {
    std::vector<float> ratios;
    float top, bottom;
  };
  const Case cases[] = {
      {{60, 150, 100}, static_cast<float>(150 * 1.05), static_cast<float>(60 * 0.95)},    // 157.5 and 57
      {{175, 200, 190}, static_cast<float>(200 * 1.05), static_cast<float>(170 * 0.95)},  // bottom starts at 170
      {{}, 0, static_cast<float>(170 * 0.95)},                                            // nothing written
  };
  for (const Case& c : cases) {
    ChartRange range = BreadthChartRange(RatiosFrom(20, c.ratios), SlotsFrom(20, c.ratios.size()));
    EXPECT_EQ(range.ChartTop, c.top);
    EXPECT_EQ(range.ChartBottom, c.bottom);
  }
}

TEST(BreadthChartRange, IgnoresSlotsNotWrittenInThisDrawing) {
  Series breadth = RatiosFrom(20, {90, 500, 95});  // 500 is left over from an earlier drawing
  ChartRange range = BreadthChartRange(breadth, {20, 22});
  EXPECT_EQ(range.ChartTop, static_cast<float>(95 * 1.05));
}

// With the top at 157.5 and digits 3 units high, the line at 150 clears them; at 152 it would not.
TEST(GridLineClearOfMonths, OnlyLinesBelowTheDigitsBand) {
  const std::pair<float, bool> cases[] = {{157.5f, true}, {155.0f, true}, {152.9f, false}, {150.0f, false}};
  for (auto [top, clear] : cases) EXPECT_EQ(GridLineClearOfMonths(150, top, 3), clear) << top;
}

TEST(BreadthSegments, FillsFallingAndUnchangedSegmentsAndOutlinesRisingOnes) {
  Series breadth = RatiosFrom(20, {100, 90, 90, 95});
  std::vector<RatioSegment> segments = BreadthSegments(breadth, 23);
  ASSERT_EQ(segments.size(), 3u);
  EXPECT_EQ(segments[0].x, 0);
  EXPECT_EQ(segments[0].from, 100);
  EXPECT_EQ(segments[0].to, 90);
  EXPECT_TRUE(segments[0].filled);
  EXPECT_TRUE(segments[1].filled);  // equal ratios: a filled box of height 0
  EXPECT_FALSE(segments[2].filled);
  EXPECT_EQ(segments[2].x, 2);
}

TEST(BreadthSegments, NoneWhenLastBarIsBelow21) {
  EXPECT_TRUE(BreadthSegments(Series{}, 20).empty());
  EXPECT_TRUE(MonthMarks(Calendar{}, 20).empty());
  EXPECT_EQ(LastBarCursorX(20), 0);
  EXPECT_EQ(LastBarCursorX(0), 0);
  EXPECT_EQ(LastBarCursorX(300), 280);
}

TEST(MonthMarks, MarkEachMonthChangeWithItsTwoDigits) {
  Calendar calendar = testing::CalendarOf({51228, 51229, 60104, 60105, 60201, 60202}, 20);
  std::vector<MonthMark> marks = MonthMarks(calendar, 25);
  ASSERT_EQ(marks.size(), 2u);
  EXPECT_EQ(marks[0].x, 2);
  EXPECT_EQ(marks[0].digits, "01");
  EXPECT_EQ(marks[1].x, 4);
  EXPECT_EQ(marks[1].digits, "02");
}

// Empty slots before the first date are passed over; an empty slot after it ends the marks.
TEST(MonthMarks, PassOverTheEmptySlotsBeforeTheFirstDate) {
  Calendar calendar = testing::CalendarOf({0, 0, 51228, 60104, 0, 60201, 60302}, 20);
  std::vector<MonthMark> marks = MonthMarks(calendar, 27);
  ASSERT_EQ(marks.size(), 1u);
  EXPECT_EQ(marks[0].x, 3);
  EXPECT_EQ(marks[0].digits, "01");
}

TEST(CursorMoves, PointerRoundsHalvesToEvenAndKeysStepFromTheLine) {
  EXPECT_EQ(PointerCursorX(12.5), 12);
  EXPECT_EQ(PointerCursorX(13.5), 14);
  EXPECT_EQ(PointerCursorX(-0.6), -1);
  EXPECT_EQ(MovedCursorX(0, CursorKey::kLeft), -1);
  EXPECT_EQ(MovedCursorX(0, CursorKey::kRight), 1);
  EXPECT_EQ(MovedCursorX(50, CursorKey::kUp), 40);
  EXPECT_EQ(MovedCursorX(275, CursorKey::kDown), 285);
  EXPECT_FALSE(LabelFollowsCursor(-1));
  EXPECT_TRUE(LabelFollowsCursor(0));
  EXPECT_TRUE(LabelFollowsCursor(280));
  EXPECT_FALSE(LabelFollowsCursor(285));
}

TEST(FormatRatio, TwoDecimalsRoundedHalfAwayFromZero) {
  const std::pair<float, const char*> cases[] = {
      {95.5f, "95.50"},     {0, "0.00"},          {0.004f, "0.00"}, {100.125f, "100.13"},  // 100.125 is exact
      {80.005f, "80.00"},   {99.995f, "100.00"},  // stored just below and just above the half
      {1234.5f, "1234.50"}, {-12.125f, "-12.13"}, {7.0f, "7.00"},
  };
  for (const auto& [ratio, text] : cases) EXPECT_EQ(FormatRatio(ratio), text) << ratio;
}

TEST(CursorLabelText, DateAndRatioOfTheSlot) {
  Calendar calendar;
  calendar.CalendarDate[300] = 20051230;
  Series breadth{};
  breadth[300] = 95.5f;
  EXPECT_EQ(CursorLabelText(calendar, breadth, 300), "2005/12/30 95.50");
}

}  // namespace
}  // namespace kestrova

namespace kestrova {
namespace {

TEST(DateLabelLeft, StaysInPlaceThenFollowsTheRightEdgeButNeverOverTheButtons) {
  struct Case {
    int rightLimit;
    int left;
  };
  const Case cases[] = {{800, 528}, {700, 528}, {600, 480}, {400, 280}, {300, 270}};
  for (const Case& c : cases) EXPECT_EQ(DateLabelLeft(528, 120, c.rightLimit, 270), c.left) << c.rightLimit;
}

}  // namespace
}  // namespace kestrova

namespace kestrova {
namespace {

// Segments of a line at `level` over x = 0 .. 279; those of the stretch `from`..`to` span from `level`
// to `other`.
std::vector<RatioSegment> LevelLine(float level, int from, int to, float other) {
  std::vector<RatioSegment> segments;
  for (int x = 0; x < 280; ++x) {
    float y = x >= from && x <= to ? other : level;
    segments.push_back({static_cast<float>(x), level, y, true});
  }
  return segments;
}

TEST(FreeCorner, TakesTheFirstCornerTheLineLeavesFree) {
  ChartRange range{157.5f, 57};
  struct Case {
    std::vector<RatioSegment> line;
    MarkPlace place;
  };
  const Case cases[] = {
      {LevelLine(100, 0, 0, 100), {0, 62}},     // high above the lower left
      {LevelLine(100, 0, 50, 58), {260, 62}},   // down to the bottom on the left: lower right
      {LevelLine(58, 0, 0, 58), {0, 150}},      // low all along: upper left, below the month digits
      {LevelLine(58, 0, 40, 148), {260, 150}},  // up to the top on the left as well: upper right
  };
  for (const Case& c : cases) {
    MarkPlace place = FreeCorner(c.line, range, 30, 5, 290, 7.5f);
    EXPECT_EQ(place.left, c.place.left);
    EXPECT_EQ(place.top, c.place.top);
  }
  std::vector<RatioSegment> everywhere;
  for (int x = 0; x < 280; ++x) everywhere.push_back({static_cast<float>(x), 57, 157.5f, false});
  EXPECT_EQ(FreeCorner(everywhere, range, 30, 5, 290, 7.5f).top, 62);
}

}  // namespace
}  // namespace kestrova
