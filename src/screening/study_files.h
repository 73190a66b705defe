#pragma once
// The result list of one studied day as a file of its own (data/study_files.h names it), which the
// result list window then shows.

#include <string>

#include "data/status.h"
#include "screening/study.h"

namespace kestrova {

// Writes the passes at level `levelIndex` of the day on `slot` as a search with that oversold level on
// that day would have written its result file, to StudyDayFilePath, apart from the result file of
// the last search.
Status WriteStudyDayFile(const std::string& dataDir, const StudyResult& result, int levelIndex, int slot);

}  // namespace kestrova
