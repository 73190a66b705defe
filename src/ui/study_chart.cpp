/*
 * Turns a StudyResult and the year tables of a history study into the plain values and strings the
 * study window shows. StudyBars and StudyDayIndexAt share the mapping x = slot - 20, so a click at
 * a bar's x finds its day again. The tip, legend, note and mark functions build text from the same
 * days. YearRowsAt picks one oversold level's rows out of a year file, and its output, header row
 * first, is what YearStripCaption and YearStripCells read.
 */
#include "ui/study_chart.h"

#include <algorithm>
#include <cmath>

#include "data/formats.h"
#include "data/study_files.h"
#include "screening/study_tables.h"
#include "ui/day_marks.h"

namespace kestrova {

// levelIndex is not checked, and its counts are read by the day index d, so that level must hold
// at least one count per studied day.
std::vector<StudyBar> StudyBars(const StudyResult& result, int levelIndex) {
  std::vector<StudyBar> bars;
  for (std::size_t d = 0; d < result.days.size(); ++d) {
    const StudyDay& day = result.days[d];
    const StudyDayCount& count = result.levels[levelIndex].counts[d];
    // Example: 12 passes and 11 successes give 100.0 * 11 / 12 = 91.67; the double factor avoids
    // integer division, and a day without passes gets 0 instead of a division by zero.
    float share = count.passes == 0 ? 0 : static_cast<float>(100.0 * count.successes / count.passes);
    float baseline = static_cast<float>(day.SuccessShare());
    bars.push_back(
        {static_cast<float>(day.slot - 20), share, baseline, day.phase == MarketPhase::kBottomZone, count.passes});
  }
  return bars;
}

int StudyDayIndexAt(const StudyResult& result, double x) {
  // Rounding x + 20 lets any x within half a unit of a bar select it: x = 239.4 gives 259.4,
  // rounded to slot 259.
  double slot = std::nearbyint(x + 20);
  for (std::size_t d = 0; d < result.days.size(); ++d) {
    if (result.days[d].slot == slot) return static_cast<int>(d);
  }
  return -1;
}

std::string StudyDayTip(const StudyDay& day, const StudyDayCount& count) {
  std::string tip = FormatDateSlashes(day.date) + " " + PhaseName(day.phase) + " ";
  if (count.passes == 0) {
    tip += "合格なし";
  } else {
    tip += "合格 " + std::to_string(count.passes) + " 成功 " + std::to_string(count.successes) + " (" +
           FormatFixed(100.0 * count.successes / count.passes, 1) + "%)";
  }
  // The market part follows both branches, so a day without passes still shows its judged count
  // and baseline share.
  return tip + " 市場全体 " + std::to_string(day.judged.size()) + " 成功率 " + FormatFixed(day.SuccessShare(), 1) + "%";
}

std::string StudyLegend(const StudyResult& result, const std::set<int32_t>& partialDays) {
  // front() and back() are read, so result.days must not be empty.
  std::string legend = "検証期間：" + FormatDateSlashes(result.days.front().date) + "〜" +
                       FormatDateSlashes(result.days.back().date) +
                       "　クリックでその日の結果\n"
                       "棒：合格の成功率(%)　緑線：市場全体の成功率(%)　灰線：合格数";
  // Only a studied day's date in partialDays adds the hint; partial dates outside the study period
  // do not.
  bool partial = std::any_of(result.days.begin(), result.days.end(),
                             [&partialDays](const StudyDay& day) { return partialDays.count(day.date) > 0; });
  return partial ? legend + "　紫の印：一部の銘柄のみの日" : legend;
}

std::string StudyNote(const StudyResult& result) {
  // Days are scanned in order, so the note names the earliest unsettled day, and its wording
  // covers every day after it.
  auto first = std::find_if(result.days.begin(), result.days.end(),
                            [](const StudyDay& day) { return !LaterHighSettled(day.listedSlot); });
  if (first == result.days.end()) return {};
  return UnsettledNote("灰色の日（" + FormatDateSlashes(first->date) + "以降）");
}

std::string StudyDayMarks(const StudyDay& day, const std::set<int32_t>& partialDays) {
  return PartialDayNote(day.date, partialDays) + (LaterHighSettled(day.listedSlot) ? "" : UnsettledDayNote());
}

namespace {

// The index of `column` in the header row, or the header's size.
std::size_t ColumnOf(const std::vector<std::string>& header, const std::string& column) {
  return static_cast<std::size_t>(std::find(header.begin(), header.end(), column) - header.begin());
}

}  // namespace

std::vector<std::vector<std::string>> YearRowsAt(const std::vector<std::vector<std::string>>& yearFile,
                                                 float oversold) {
  if (yearFile.empty()) return {};
  const std::vector<std::string>& header = yearFile.front();
  // A header not starting with the level column means a single-level file: it is returned whole
  // for kOversoldLevel and as the header alone for any other level.
  if (header.empty() || header.front() != kYearLevelColumn) {
    if (oversold == kOversoldLevel) return yearFile;
    return {header};
  }
  // The level column is compared as text, so oversold must format to exactly the string the file
  // holds.
  std::string level = FormatShortestFloat(oversold);
  std::vector<std::vector<std::string>> rows;
  for (const std::vector<std::string>& row : yearFile) {
    // The header is always kept as the first row; after it, only rows starting with the level text
    // pass, and empty rows are skipped.
    if (!rows.empty() && (row.empty() || row.front() != level)) continue;
    // Dropping the first cell removes the level column from the header and the data rows alike.
    rows.emplace_back(row.begin() + (row.empty() ? 0 : 1), row.end());
  }
  return rows;
}

std::string YearStripCaption(const std::vector<std::vector<std::string>>& yearTable, float oversold,
                             const std::string& computed, int32_t lastStudied) {
  std::string caption = "年ごと　水準" + FormatShortestFloat(oversold);
  if (yearTable.size() < 2) return caption + "：この水準の結果はありません（全期間検証の --oversold に含めてください）";
  const std::vector<std::string>& header = yearTable.front();
  const std::vector<std::string>& whole = yearTable.back();
  // ColumnOf gives header.size() for a missing column, which the bounds checks below turn into the
  // bare caption.
  std::size_t first = ColumnOf(header, "最初の日"), last = ColumnOf(header, "最後の日");
  // The whole-history row is taken to be the last row; when it does not carry kWholeHistoryRow,
  // the dates are left out.
  if (whole.empty() || whole.front() != kWholeHistoryRow || last >= whole.size() || first >= whole.size())
    return caption;
  caption += "　" + whole[first] + "〜" + whole[last] + "　" + computed + " 計算";
  // The table's last day is compared as text with lastStudied written in the same slash format.
  if (whole[last] != FormatDateSlashes(lastStudied)) caption += "　※このデータとは最終日の異なる株価から計算";
  return caption;
}

std::vector<std::vector<std::string>> YearStripCells(const std::vector<std::vector<std::string>>& yearTable) {
  const std::vector<std::pair<std::string, std::string>> shown = {{"年", "年"},
                                                                  {"合格数", "合格数"},
                                                                  {"成功率(%)差", "成功率差"},
                                                                  {"損益中央値(%)差", "損益中央値差"},
                                                                  {"20日後騰落中央値(%)差", "20日後騰落差"},
                                                                  {"高値前下落中央値(%)差", "高値前下落差"}};
  if (yearTable.size() < 2) return {};
  const std::vector<std::string>& header = yearTable.front();
  // Column 0 holds the labels and each later column is one table row, so the table comes out
  // transposed.
  std::vector<std::vector<std::string>> columns(1);
  std::vector<std::size_t> at;
  for (const auto& [column, label] : shown) {
    auto found = std::find(header.begin(), header.end(), column);
    // All six columns are required; one header missing empties the whole strip.
    if (found == header.end()) return {};
    at.push_back(static_cast<std::size_t>(found - header.begin()));
    columns[0].push_back(label);
  }
  for (std::size_t row = 1; row < yearTable.size(); ++row) {
    std::vector<std::string>& column = columns.emplace_back();
    // A short row gives blank cells rather than reading past its end.
    for (std::size_t i : at) column.push_back(i < yearTable[row].size() ? yearTable[row][i] : "");
  }
  return columns;
}

}  // namespace kestrova
