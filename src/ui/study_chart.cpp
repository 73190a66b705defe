#include "ui/study_chart.h"

#include <algorithm>
#include <cmath>

#include "data/formats.h"
#include "screening/study_tables.h"

namespace kestrova {

std::vector<StudyBar> StudyBars(const StudyResult& result, int levelIndex) {
  std::vector<StudyBar> bars;
  for (std::size_t d = 0; d < result.days.size(); ++d) {
    const StudyDay& day = result.days[d];
    const StudyDayCount& count = result.levels[levelIndex].counts[d];
    float share = count.passes == 0 ? 0 : static_cast<float>(100.0 * count.successes / count.passes);
    float baseline = static_cast<float>(day.SuccessShare());
    bars.push_back(
        {static_cast<float>(day.slot - 20), share, baseline, day.phase == MarketPhase::kBottomZone, count.passes});
  }
  return bars;
}

int StudyDayIndexAt(const StudyResult& result, double x) {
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
  return tip + " 市場全体 " + std::to_string(day.judged.size()) + " 成功率 " + FormatFixed(day.SuccessShare(), 1) + "%";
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
  std::vector<std::vector<std::string>> columns(1);
  std::vector<std::size_t> at;
  for (const auto& [column, label] : shown) {
    auto found = std::find(header.begin(), header.end(), column);
    if (found == header.end()) return {};
    at.push_back(static_cast<std::size_t>(found - header.begin()));
    columns[0].push_back(label);
  }
  for (std::size_t row = 1; row < yearTable.size(); ++row) {
    std::vector<std::string>& column = columns.emplace_back();
    for (std::size_t i : at) column.push_back(i < yearTable[row].size() ? yearTable[row][i] : "");
  }
  return columns;
}

}  // namespace kestrova
