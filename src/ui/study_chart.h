#pragma once
// What the study window draws, worked out without a window: one bar per studied day with the share
// of its passes whose later high lies above the search-day close, coloured by the day's phase, the
// same share over every stock judged that day (the market baseline), and the texts of its tooltips.
// Chart x runs like the main window's: x = slot - 20.

#include <string>
#include <vector>

#include "screening/study.h"

namespace kestrova {

constexpr float kStudyChartLeft = kStudyFirstSlot - 20 - 1;
constexpr float kStudyChartRight = kStudyLastSlot - 20 + 1;

struct StudyBar {
  float x = 0;
  float share = 0;          // percent of the day's passes; 0 on a day without a pass
  float baselineShare = 0;  // percent of the day's judged stocks; 0 on a day without one
  bool bottomZone = false;
  int passes = 0;
};

// The bars of the passes at level `levelIndex`.
std::vector<StudyBar> StudyBars(const StudyResult& result, int levelIndex);
// The index of the day under chart x, or -1 off the studied days.
int StudyDayIndexAt(const StudyResult& result, double x);
// "2005/12/30 底値圏 合格 12 成功 11 (91.7%) 市場全体 2400 成功率 87.5%"; a day without a pass says
// "合格なし" in place of the passes' figures.
std::string StudyDayTip(const StudyDay& day, const StudyDayCount& count);

// The per-year strip of a history study from its year table (header row first, as the study command
// keeps it): a column of labels, then one column per year and the whole history, each holding the
// year, the passes and the edge in success share, median gain, median close after 20 bars and
// median drop before the high. Empty when the table lacks a column.
std::vector<std::vector<std::string>> YearStripCells(const std::vector<std::vector<std::string>>& yearTable);

}  // namespace kestrova
