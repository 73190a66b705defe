#pragma once
// What the main window draws and where its date cursor stands, worked out without a window: the
// chart's vertical range, the ratio segments, the month marks, the cursor's moves and its label.
// Chart x runs from 0 to 300, one unit per calendar slot, x = slot - 20.

#include <string>
#include <vector>

#include "data/workspace.h"

namespace kestrova {

constexpr int kCursorOffset = 20;
constexpr float kChartWidth = 300;
constexpr float kLastCursorX = kSlots - kCursorOffset;

struct ChartRange {
  float ChartTop = 0;
  float ChartBottom = 170;
};

// The largest ratio written in this drawing (at least 0) times 1.05 at the top, the smallest (at
// most 170) times 0.95 at the bottom.
ChartRange BreadthChartRange(const Series& breadth, const std::vector<int>& written);

// The values of the scale's grid lines: 40, 50, ..., 180.
std::vector<int> ScaleGridValues();
// Whether the grid line at y stays clear of the month digits, which fill a band `digitsHeight` high
// under the chart's top; a line in that band (or above the top) is not drawn.
bool GridLineClearOfMonths(int y, float chartTop, double digitsHeight);

// The box from (x, from) to (x + 1, to) between the ratios of two neighbouring slots; a falling or
// unchanged ratio gives a filled box, a rising one an outline.
struct RatioSegment {
  float x = 0;
  float from = 0;
  float to = 0;
  bool filled = false;
};
std::vector<RatioSegment> BreadthSegments(const Series& breadth, int lastBar);

// The two month digits written at x where the month changes; the mark's line stands at x - 1. Empty
// slots before the calendar's first date are passed over, and the marks end at an empty slot after it.
struct MonthMark {
  float x = 0;
  std::string digits;
};
std::vector<MonthMark> MonthMarks(const Calendar& calendar, int lastBar);

// The upper-left corner, in chart units, of a box of width x height (both positive) in the first corner
// of the chart that no ratio segment reaches into: lower left, lower right, upper left, upper right.
// The right corners end at `right` (left of the scale's values), the upper ones stand below a band
// `topBand` high (the month digits). The lower left when every corner is crossed.
struct MarkPlace {
  float left = 0;
  float top = 0;
};
MarkPlace FreeCorner(const std::vector<RatioSegment>& segments, const ChartRange& range, float width, float height,
                     float right, float topBand);

// Where a drawing leaves the cursor: on the last bar, or at 0 when LastBar is below 21.
float LastBarCursorX(int lastBar);
// Where Home puts the cursor: on the first slot a search accepts.
float FirstSearchableCursorX();
// The pointer's x rounded to the nearest whole number, halves to the even neighbour.
float PointerCursorX(double x);

enum class CursorKey { kLeft, kRight, kUp, kDown };
// One step of the arrow keys from the cursor line's x: 1 to the sides, 10 up (left) and down (right).
float MovedCursorX(float lineX, CursorKey key);

// The left edge of the date label: its own place while the window is wide enough, further left as the
// window narrows so that the label ends before rightLimit, but never left of leftmost (the buttons).
int DateLabelLeft(int place, int labelWidth, int rightLimit, int leftmost);

// The label follows the cursor only while x lies between 0 and 280.
bool LabelFollowsCursor(float x);
// The ratio as "##0.00": at least one digit before the point, two after it, halves away from zero.
std::string FormatRatio(float ratio);
// "yyyy/mm/dd" and the ratio of a slot, one blank between them.
std::string CursorLabelText(const Calendar& calendar, const Series& breadth, int slot);

}  // namespace kestrova
