/*
 * Turns the breadth ratio series and the calendar into chart geometry without a window: the
 * vertical range, the boxes between neighbouring slots, the month marks, a free corner for a mark
 * box, and the cursor's positions, label place and label text. Every x here is slot minus
 * kCursorOffset, so segments, month marks and cursor positions share one axis. FreeCorner tests
 * the segments that BreadthSegments made for the same drawing against the same ChartRange. No
 * state is kept between calls.
 */
#include "ui/breadth_chart.h"

#include <algorithm>
#include <cmath>

#include "data/calendar.h"
#include "data/formats.h"
#include "screening/market_phase.h"
#include "ui/chart_axis.h"

namespace kestrova {

namespace {

// The slots v = 20 .. lastBar - 1 whose segment runs to v + 1, within the calendar.
int LastSegmentSlot(int lastBar) { return std::min(lastBar, kSlots) - 1; }

}  // namespace

// The defaults keep the top at least 0 and the bottom at most 170 before the margins, so an empty
// `written` gives 0 to 161.5. Ratios 90 and 130 give a top of 130 * 1.05 = 136.5 and a bottom of
// 90 * 0.95 = 85.5.
ChartRange BreadthChartRange(const Series& breadth, const std::vector<int>& written) {
  ChartRange range;
  for (int v : written) {
    if (breadth[v] > range.ChartTop) range.ChartTop = breadth[v];
    if (breadth[v] < range.ChartBottom) range.ChartBottom = breadth[v];
  }
  range.ChartTop = static_cast<float>(range.ChartTop * kChartTopMargin);
  range.ChartBottom = static_cast<float>(range.ChartBottom * kChartBottomMargin);
  return range;
}

std::vector<int> ScaleGridValues() {
  std::vector<int> values;
  for (int y = 40; y <= 180; y += 10) values.push_back(y);
  return values;
}

// With chartTop 136.5 and digitsHeight 8, lines up to 128.5 pass: 120 is drawn and 130 is not.
bool GridLineClearOfMonths(int y, float chartTop, double digitsHeight) { return y <= chartTop - digitsHeight; }

std::vector<RatioSegment> BreadthSegments(const Series& breadth, int lastBar) {
  std::vector<RatioSegment> segments;
  // lastBar 150 gives boxes for v = 20..149 at x 0..129, the last one ending at slot 150. Past
  // kSlots the last box ends at kSlots, and a lastBar below 21 gives no box.
  for (int v = kCursorOffset; v <= LastSegmentSlot(lastBar); ++v) {
    segments.push_back(
        {static_cast<float>(v - kCursorOffset), breadth[v], breadth[v + 1], breadth[v] >= breadth[v + 1]});
  }
  return segments;
}

std::vector<MonthMark> MonthMarks(const Calendar& calendar, int lastBar) {
  std::vector<MonthMark> marks;
  // The first dated slot's month is the starting point, so the first date itself gets no mark. A
  // mark comes only where a later slot's month differs: with 09/30 at slot 44 and 10/01 at slot
  // 45, "10" is written at x 25.
  int dated = FirstDatedSlot(calendar, kCursorOffset, LastSegmentSlot(lastBar));
  int32_t previous = CalendarDateAt(calendar, dated);
  for (int v = dated; v <= LastSegmentSlot(lastBar) && SlotHoldsDate(calendar, v); ++v) {
    int32_t date = calendar.CalendarDate[v];
    if (MonthOf(date) == MonthOf(previous)) continue;
    marks.push_back({static_cast<float>(v - kCursorOffset), TwoDigits(MonthOf(date))});
    previous = date;
  }
  return marks;
}

MarkPlace FreeCorner(const std::vector<RatioSegment>& segments, const ChartRange& range, float width, float height,
                     float right, float topBand) {
  // The chart's y grows upward, so a box's top edge sits `height` above the bottom for the lower
  // corners, and just under the month band for the upper ones.
  float lowerTop = range.ChartBottom + height, upperTop = range.ChartTop - topBand;
  const MarkPlace corners[] = {{0, lowerTop}, {right - width, lowerTop}, {0, upperTop}, {right - width, upperTop}};
  for (const MarkPlace& corner : corners) {
    auto crosses = [&corner, width, height](const RatioSegment& segment) {
      // Touching counts as crossing: a segment whose right end x + 1 equals the box's left edge is
      // not beside it.
      bool besides = segment.x + 1 < corner.left || segment.x > corner.left + width;
      float low = std::min(segment.from, segment.to), high = std::max(segment.from, segment.to);
      return !besides && high >= corner.top - height && low <= corner.top;
    };
    if (std::none_of(segments.begin(), segments.end(), crosses)) return corner;
  }
  return corners[0];
}

// lastBar 150 gives x 130, any lastBar up to 20 gives 0, and a lastBar past kSlots stops at kSlots
// - 20.
float LastBarCursorX(int lastBar) { return static_cast<float>(std::max(std::min(lastBar, kSlots) - kCursorOffset, 0)); }

float FirstSearchableCursorX() { return static_cast<float>(kMinimumSlot + 1 - kCursorOffset); }

float PointerCursorX(double x) { return static_cast<float>(std::nearbyint(x)); }

float MovedCursorX(float lineX, CursorKey key) {
  // The line is snapped to a whole x before stepping: 41.6 with kDown gives 52. Nothing here keeps
  // the result within 0..kLastCursorX.
  float x = std::nearbyint(lineX);
  switch (key) {
    case CursorKey::kLeft:
      return x - 1;
    case CursorKey::kRight:
      return x + 1;
    case CursorKey::kUp:
      return x - 10;
    case CursorKey::kDown:
      return x + 10;
  }
  // Reached only for a value outside the four named keys.
  return x;
}

// place 400, labelWidth 120, rightLimit 480 gives min(400, 360) = 360. A rightLimit of 300 gives
// 180, which leftmost 200 lifts to 200, so the label then runs past rightLimit.
int DateLabelLeft(int place, int labelWidth, int rightLimit, int leftmost) {
  return std::max(leftmost, std::min(place, rightLimit - labelWidth));
}

bool LabelFollowsCursor(float x) { return x >= 0 && x <= kLastCursorX; }

std::string FormatRatio(float ratio) {
  // A float times 100 needs at most 31 significant bits, so the product is exact in double and the
  // rounding sees the stored value itself.
  double hundredths = std::round(static_cast<double>(ratio) * 100);
  // NaN, infinities and hundredths of 1e17 or more take the shortest float text; below that bound
  // the hundredths fit int64 exactly. 97.5f gives "97.50", -0.006 gives "-0.01", and -0.004 rounds
  // to -0.0, which is not below 0, so it gives "0.00".
  if (!(std::fabs(hundredths) < 1e17)) return FormatShortestFloat(ratio);
  auto whole = static_cast<int64_t>(std::fabs(hundredths));
  std::string text = std::to_string(whole / 100) + "." + TwoDigits(static_cast<int>(whole % 100));
  return hundredths < 0 ? "-" + text : text;
}

std::string CursorLabelText(const Calendar& calendar, const Series& breadth, int slot) {
  // A slot outside 1..kSlots shows ratio "0.00" instead of reading the series, while its date
  // still comes from CalendarDateAt.
  float ratio = slot >= 1 && slot <= kSlots ? breadth[slot] : 0;
  return FormatDateSlashes(CalendarDateAt(calendar, slot)) + " " + FormatRatio(ratio);
}

}  // namespace kestrova
