#pragma once
// What the study window draws, worked out without a window: one bar per studied day with the share
// of its passes whose later high lies above the search-day close, coloured by the day's phase, the
// same share over every stock judged that day (the market baseline), and the texts of its tooltips.
// Chart x runs like the main window's: x = slot - 20.

#include <set>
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

// The legend above the chart: the days studied, what a click does, what the bars and lines mean, and
// the partial days' mark when a studied day is one.
std::string StudyLegend(const StudyResult& result, const std::set<int32_t>& partialDays);
// The note under the summary table on the days whose later high the data's end cuts short (drawn on
// grey), from the first of them; nothing when every day is settled.
std::string StudyNote(const StudyResult& result);
// What the tooltip adds for a partial day and for a day not yet settled.
std::string StudyDayMarks(const StudyDay& day, const std::set<int32_t>& partialDays);

// The rows of the year file at the oversold level `oversold`, header first, without the level's
// column; a file of one level without that column holds the search's level. Only the header when
// the file holds no row at that level; nothing without a file.
std::vector<std::vector<std::string>> YearRowsAt(const std::vector<std::vector<std::string>>& yearFile, float oversold);

// The per-year strip of a history study from its year table at one level (header row first): a
// column of labels, then one column per year and the whole history, each holding the year, the
// passes and the edge in success share, median gain, median close after 20 bars and median drop
// before the high. Empty when the table lacks a column or holds no row.
constexpr int kYearStripRows = 6;
std::vector<std::vector<std::string>> YearStripCells(const std::vector<std::vector<std::string>>& yearTable);

// The strip's caption: "年ごと　水準20　2019/04/02〜2026/03/27　2026/12/14 16:20 計算" from the whole
// history's row of `yearTable` (as YearRowsAt gives it) and when the file was `computed`; it adds a
// warning when the history's last studied day is not `lastStudied`, the last day this directory's
// study takes, and says when the level has no row.
std::string YearStripCaption(const std::vector<std::vector<std::string>>& yearTable, float oversold,
                             const std::string& computed, int32_t lastStudied);

}  // namespace kestrova
