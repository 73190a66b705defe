#pragma once
// The market phase on the day under the date cursor: refused for too little history, a bottom zone
// or a technical rebound. The phase chooses only the wording of the announcement; the search that
// follows is the same.

#include <cstdint>
#include <string>

#include "data/status.h"
#include "data/store.h"
#include "data/workspace.h"

namespace kestrova {

enum class MarketPhase { kRefused, kBottomZone, kTechnicalRebound };

// Slots up to this one have too little history and are refused.
constexpr int kMinimumSlot = 100;

// The message box to show: OK alone for a refusal, OK and Cancel for an announcement.
struct PhaseDecision {
  MarketPhase phase = MarketPhase::kRefused;
  int searchBar = 0;
  std::string title;
  std::string text;
};

// The slot searched: CursorX + 20, rounded to the nearest whole number with halves to even.
int SearchBarOf(float cursorX);
// A V-shaped bottom of the breadth ratio at or below 70 on slot a - 1.
bool BreadthVBottom(const Series& breadth, int a);
bool TurnRule(const Workspace& ws, int a);
bool DeepDeclineRule(const Workspace& ws, int a);

// Loads series 1004, runs the indicator pass and the 60-bar high scan: the state both rules read.
void LoadMarketIndicators(Workspace& ws, const Store& store = Disk());
// The rules on slot a once the market indicators are loaded: a bottom zone when the breadth ratio
// shows a V-bottom or either rule holds.
bool IsBottomZone(const Workspace& ws, int a);

// The market series that the main window and the start button read (1004 for the phase, 1014 and
// 1015 for the breadth ratio) each have a price file in the time frame; a missing one is named.
Status CheckMarketFiles(const std::string& dataDir, int16_t timeFrame);

// Judges the day: refuses slots of 100 or less, slots outside the calendar and slots without a date
// (the refusal's title then shows no date); otherwise tests the breadth ratio and, unless it shows a
// V-bottom, loads series 1004, runs the indicator pass and the 60-bar high scan, and applies the two
// rules.
PhaseDecision MarketPhaseCheck(Workspace& ws);

}  // namespace kestrova
