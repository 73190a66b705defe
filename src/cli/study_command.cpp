#include "cli/study_command.h"

#include <optional>
#include <string>
#include <vector>

#include "cli/cli.h"
#include "cli/session.h"
#include "data/calendar.h"
#include "data/formats.h"
#include "screening/study.h"

namespace kestrova {

namespace {

struct StudyOptions {
  int from = kStudyFirstSlot;
  int to = kStudyLastSlot;
  std::vector<float> levels = DefaultOversoldLevels();
  bool csv = false;
};

constexpr long kHighestOversold = 100;

// "10,15,20": whole numbers from 0 to 100, each named once or more.
std::optional<std::vector<float>> ParseLevels(const std::string& text) {
  std::vector<float> levels;
  for (std::size_t start = 0;;) {
    std::size_t comma = text.find(',', start);
    std::optional<long> level = ParseWholeNumber(text.substr(start, comma - start), 0, kHighestOversold);
    if (!level) return std::nullopt;
    levels.push_back(static_cast<float>(*level));
    if (comma == std::string::npos) return levels;
    start = comma + 1;
  }
}

bool ParseSlots(const CliArgs& args, StudyOptions& options, std::ostream& err) {
  for (auto [name, target] : {std::pair{"--from", &options.from}, {"--to", &options.to}}) {
    std::optional<std::string> text = args.Value(name);
    if (!text) continue;
    std::optional<long> slot = ParseWholeNumber(*text, kStudyFirstSlot, kStudyLastSlot);
    if (!slot) {
      err << "kestrova-cli: " << name << " は 101 から 299 までのスロットで指定してください: '" << *text << "'\n";
      return false;
    }
    *target = static_cast<int>(*slot);
  }
  return true;
}

std::optional<StudyOptions> ParseStudyOptions(const CliArgs& args, std::ostream& err) {
  StudyOptions options;
  if (!ParseSlots(args, options, err)) return std::nullopt;
  if (std::optional<std::string> text = args.Value("--oversold")) {
    std::optional<std::vector<float>> levels = ParseLevels(*text);
    if (!levels) {
      err << "kestrova-cli: --oversold は 0 から 100 までの整数をコンマで区切って指定してください: '" << *text
          << "'\n";
      return std::nullopt;
    }
    options.levels = *levels;
  }
  std::string format = args.Value("--format").value_or("table");
  if ((format != "table" && format != "csv") || options.from > options.to || !args.positional.empty()) {
    err << "kestrova-cli: study に指定できるのは --from SLOT <= --to SLOT, --oversold LEVEL,... と --format table|csv です\n";
    return std::nullopt;
  }
  options.csv = format == "csv";
  return options;
}

std::string TableText(const std::vector<std::vector<std::string>>& table, const char* separator) {
  std::string text;
  for (const std::vector<std::string>& row : table) {
    for (std::size_t i = 0; i < row.size(); ++i) text.append(i > 0 ? separator : "").append(row[i]);
    text += "\n";
  }
  return text;
}

// The passes and the edge of every level, without the baseline rows that the summary already shows.
std::string LevelBlocks(const StudyResult& result, const char* separator) {
  std::string text;
  for (std::size_t i = 0; i < result.levels.size(); ++i) {
    std::vector<std::vector<std::string>> table = StudySummaryTable(result, static_cast<int>(i));
    std::erase_if(table, [](const std::vector<std::string>& row) { return row[1] == "市場全体"; });
    text += "\n# 売られ過ぎ水準 " + FormatShortestFloat(result.levels[i].oversold) + "\n" + TableText(table, separator);
  }
  return text;
}

std::string PassLines(const StudyResult& result) {
  std::string text = "Slot,Date,Phase,Code,Name,Close,LaterHigh,Gain,HighDate,Bars\n";
  for (const StudyPass& pass : result.passes) {
    if (!result.PassesAt(pass, result.SearchLevelIndex())) continue;
    ResultRow row = StudyPassRow(pass, result.calendar);
    text += std::to_string(pass.slot) + "," + FormatDateSlashes(result.calendar.CalendarDate[pass.slot]) + "," +
            PhaseName(pass.phase) + "," + row[1] + ",\"" + row[2] + "\"," + row[3] + "," + row[4] + "," + row[5] +
            "," + row[6] + "," + row[7] + "\n";
  }
  return text;
}

}  // namespace

int RunStudyCommand(const CliArgs& args, std::ostream& out, std::ostream& err) {
  std::optional<StudyOptions> options = ParseStudyOptions(args, err);
  if (!options) return kExitBadArguments;
  Workspace ws;
  std::optional<DirectoryLock> reading;
  if (!OpenMarket(args, kDaily, ws, err, reading)) return kExitFailure;
  StudyResult result;
  if (Status status = RunStudy(ws, options->from, options->to, options->levels, result); !status) {
    err << "kestrova-cli: " << status.message() << "\n";
    return kExitFailure;
  }
  const char* separator = options->csv ? "," : "\t";
  out << "# 検証 " << FormatDateSlashes(result.days.front().date) << "〜" << FormatDateSlashes(result.days.back().date)
      << "　売られ過ぎ水準 " << FormatShortestFloat(kOversoldLevel) << "\n";
  out << TableText(StudySummaryTable(result, result.SearchLevelIndex()), separator);
  out << LevelBlocks(result, separator);
  if (options->csv) out << "\n" << PassLines(result) << "\n" << TableText(StudyBaselineDayRows(result), ",");
  return kExitOk;
}

}  // namespace kestrova
