#pragma once
// The steps of a long import or fetch as lines that another program reads while it runs them
// (kestrova-cli's --progress option, read by the desktop program's progress window):
//   "progress import files F of T rows R stocks S"
//   "progress fetch done D left L wait W day Y"   (W: seconds of the pause under way, one decimal;
//                                                  Y: the day asked for now as yyyymmdd, 0 at the end)

#include <optional>
#include <string>

namespace kestrova {

constexpr const char* kProgressOption = "--progress";

struct WorkStep {
  bool fetch = false;
  long files = 0, totalFiles = 0, rows = 0, stocks = 0;  // of an import
  long done = 0, left = 0;                               // days of a fetch
  double wait = 0;                                       // seconds
  long day = 0;                                          // yyyymmdd of a fetch, 0 when none

  bool operator==(const WorkStep&) const = default;
};

std::string FormatImportStep(long files, long totalFiles, long rows, long stocks);
std::string FormatFetchStep(long done, long left, double wait, long day);
// The step a line tells; nullopt for any other line.
std::optional<WorkStep> ParseWorkStep(const std::string& line);

}  // namespace kestrova
