#pragma once
// The screening run: every stock of the stock table judged on the searched slot, the passing stocks
// written to the result file.

#include <functional>
#include <string>
#include <vector>

#include "data/result_file.h"
#include "data/status.h"
#include "data/workspace.h"
#include "market/codes.h"

namespace kestrova {

// The three texts of the progress window, each shown as soon as it changes.
struct ScreeningProgress {
  std::function<void(const std::string&)> showDate;  // the search date, yyyy/mm/dd
  std::function<void(const std::string&)> showItem;  // "[item]" + code + name of the stock being judged
  std::function<void(const std::string&)> showPass;  // "[pass count]" + code + name of the last pass
};

struct ScreeningOutcome {
  Status status = Status::Ok();
  int searchBar = 0;
  int32_t searchDate = 0;
  std::vector<ResultEntry> passes;
};

// The three tests of the stock criterion on slot s. Each depends on the loaded bars only, so callers
// that judge many days may order them by cost.
// The bar closed at or above its open, at 50 or more (raw prices).
bool ClosedUpAboveFloor(int s, const BarSeries& bars);
// 500 or more traded per bar over the 100 bars to s.
bool TradesEnough(int s, const BarSeries& bars);
// The oversold level of the stock criterion: the combined oscillator at or below it.
constexpr float kOversoldLevel = 20;
// The combined RSI/RCI oscillator at slot s as the full RSI and RCI series would hold it there, or any
// value above `ceiling` where the RSI alone shows that it lies above the ceiling.
float CappedComboOsc(int s, const BarSeries& bars, float ceiling);
// The combined RSI/RCI oscillator at s stands at 20 or below.
bool IsOversold(int s, const BarSeries& bars);

// A stock passes on slot s when all three tests hold, tested in the order above.
bool StockCriterion(int s, const BarSeries& bars);
// More than 100 bars of history before slot s.
bool HasHistoryFor(int s, const BarSeries& bars);

// Screens the stock table on slot CursorX + 20 and replaces the result file. A missing stock table, a
// name file that a listed code needs but that is missing or cut short, or a result file that cannot
// be written is reported, and the previous result file stays as it was.
ScreeningOutcome ScreeningRun(Workspace& ws, const ScreeningProgress& progress);

}  // namespace kestrova
