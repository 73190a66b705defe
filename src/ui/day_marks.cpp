/*
 * Returns fixed Japanese notes for partial days and for highs cut short by the data's end.
 * UnsettledNote puts the kLaterHighBars count inside its sentence.
 */
#include "ui/day_marks.h"

#include "screening/result_list.h"

namespace kestrova {

std::string PartialDayNote(int32_t date, const std::set<int32_t>& partialDays) {
  return partialDays.count(date) ? "（一部の銘柄のみ）" : "";
}

std::string UnsettledNote(const std::string& what) {
  return what + "：その後" + std::to_string(kLaterHighBars) +
         "日がデータの終わりまでに揃わず、最高値はまだ確定していません。";
}

const std::string& UnsettledDayNote() {
  static const std::string note = "（最高値は未確定）";
  return note;
}

}  // namespace kestrova
