#include "cli/study_command.h"

#include "cli/cli.h"
#include "cli/session.h"
#include "data/calendar.h"
#include "data/formats.h"
#include "indicators/breadth.h"
#include "screening/study.h"

namespace kestrova {

namespace {

struct StudyOptions {
  int from = kStudyFirstSlot;
  int to = kStudyLastSlot;
  bool csv = false;
};

std::optional<StudyOptions> ParseStudyOptions(const CliArgs& args, std::ostream& err) {
  StudyOptions options;
  for (auto [name, target] : {std::pair{"--from", &options.from}, {"--to", &options.to}}) {
    std::optional<std::string> text = args.Value(name);
    if (!text) continue;
    std::optional<long> slot = ParseWholeNumber(*text, kStudyFirstSlot, kStudyLastSlot);
    if (!slot) {
      err << "kestrova-cli: " << name << " must be a slot from 101 to 299, not '" << *text << "'\n";
      return std::nullopt;
    }
    *target = static_cast<int>(*slot);
  }
  std::string format = args.Value("--format").value_or("table");
  if ((format != "table" && format != "csv") || options.from > options.to || !args.positional.empty()) {
    err << "kestrova-cli: study takes --from SLOT <= --to SLOT and --format table|csv\n";
    return std::nullopt;
  }
  options.csv = format == "csv";
  return options;
}

std::string SummaryText(const StudyResult& result, const char* separator) {
  std::string text;
  for (const std::vector<std::string>& row : StudySummaryTable(result)) {
    for (std::size_t i = 0; i < row.size(); ++i) text.append(i > 0 ? separator : "").append(row[i]);
    text += "\n";
  }
  return text;
}

std::string PassLines(const Workspace& ws, const StudyResult& result) {
  std::string text = "Slot,Date,Phase,Code,Name,Close,LaterHigh,Gain,HighDate,Bars\n";
  for (const StudyPass& pass : result.passes) {
    ResultRow row = StudyPassRow(pass, ws.calendar);
    text += std::to_string(pass.slot) + "," + FormatDateSlashes(ws.calendar.CalendarDate[pass.slot]) + "," +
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
  if (!OpenMarket(args, kDaily, ws, err)) return kExitFailure;
  ComputeBreadthRatio(ws.DataDir, ws.TimeFrame, ws.BreadthRatio, ws.bars);
  StudyResult result;
  if (Status status = RunStudy(ws, options->from, options->to, result); !status) {
    err << "kestrova-cli: " << status.message() << "\n";
    return kExitFailure;
  }
  out << "# 検証 " << FormatDateSlashes(ws.calendar.CalendarDate[options->from]) << "〜"
      << FormatDateSlashes(ws.calendar.CalendarDate[options->to]) << "\n";
  out << SummaryText(result, options->csv ? "," : "\t");
  if (options->csv) out << "\n" << PassLines(ws, result);
  return kExitOk;
}

}  // namespace kestrova
