#include "ui/study_chart.h"

#include <cmath>
#include <cstdio>

#include "data/formats.h"

namespace kestrova {

std::vector<StudyBar> StudyBars(const StudyResult& result) {
  std::vector<StudyBar> bars;
  for (const StudyDay& day : result.days) {
    float share = day.passes == 0 ? 0 : static_cast<float>(100.0 * day.successes / day.passes);
    bars.push_back({static_cast<float>(day.slot - 20), share, day.phase == MarketPhase::kBottomZone, day.passes});
  }
  return bars;
}

const StudyDay* StudyDayAt(const StudyResult& result, double x) {
  double slot = std::nearbyint(x + 20);
  for (const StudyDay& day : result.days) {
    if (day.slot == slot) return &day;
  }
  return nullptr;
}

std::string StudyDayTip(const StudyDay& day) {
  std::string tip = FormatDateSlashes(day.date) + " " + PhaseName(day.phase) + " ";
  if (day.passes == 0) return tip + "合格なし";
  char share[32];
  std::snprintf(share, sizeof share, "%.1f", 100.0 * day.successes / day.passes);
  return tip + "合格 " + std::to_string(day.passes) + " 成功 " + std::to_string(day.successes) + " (" + share + "%)";
}

}  // namespace kestrova
