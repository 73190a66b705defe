/*
 * Formats the progress lines of an import or a fetch and parses them back into a WorkStep. The
 * parser checks only the first word and the kind. It then reads each value from its place and
 * skips the label words between them without checking them. Anything after the last value is
 * ignored.
 */
#include "data/work_steps.h"

#include <sstream>

#include "data/formats.h"

namespace kestrova {

namespace {

constexpr const char* kStepWord = "progress";

}  // namespace

std::string FormatImportStep(long files, long totalFiles, long rows, long stocks) {
  std::ostringstream out;
  out << kStepWord << " import files " << files << " of " << totalFiles << " rows " << rows << " stocks " << stocks;
  return out.str();
}

std::string FormatFetchStep(long done, long left, double wait, long day) {
  std::ostringstream out;
  out << kStepWord << " fetch done " << done << " left " << left << " wait " << FormatFixed(wait, 1) << " day " << day;
  return out.str();
}

std::optional<WorkStep> ParseWorkStep(const std::string& line) {
  std::istringstream in(line);
  std::string word, kind;
  if (!(in >> word >> kind) || word != kStepWord) return std::nullopt;
  WorkStep step;
  std::string files, of, rows, stocks, done, left, wait, day;
  if (kind == "import" &&
      in >> files >> step.files >> of >> step.totalFiles >> rows >> step.rows >> stocks >> step.stocks) {
    return step;
  }
  // An import line that fails to read falls through to here, then fails the fetch test and gives
  // nullopt.
  step.fetch = true;
  if (kind == "fetch" && in >> done >> step.done >> left >> step.left >> wait >> step.wait >> day >> step.day) {
    return step;
  }
  return std::nullopt;
}

}  // namespace kestrova
