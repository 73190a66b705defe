/*
 * Writes one studied day's passes at one level as a result file, dated with that day.
 */
#include "screening/study_files.h"

#include <algorithm>

#include "data/result_file.h"
#include "data/study_files.h"

namespace kestrova {

Status WriteStudyDayFile(const std::string& dataDir, const StudyResult& result, int levelIndex, int slot) {
  auto day = std::find_if(result.days.begin(), result.days.end(), [slot](const StudyDay& d) { return d.slot == slot; });
  // Fails, naming the slot, when the slot was not studied or the level index is out of range.
  if (day == result.days.end() || levelIndex < 0 || levelIndex >= static_cast<int>(result.levels.size())) {
    return Status::Fail("検証していない日です: " + std::to_string(slot));
  }
  std::vector<ResultEntry> entries;
  for (const StudyPass& pass : DayPasses(result, levelIndex, slot)) entries.push_back(pass.entry);
  // The entries keep the numbers and names that DayPasses gave them.
  return WriteResultFileAt(StudyDayFilePath(dataDir), day->date, entries);
}

}  // namespace kestrova
