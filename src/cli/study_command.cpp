#include "cli/study_command.h"

#include <cstdio>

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

const char* PhaseName(MarketPhase phase) {
  return phase == MarketPhase::kBottomZone ? "底値圏" : "技術的反発";
}

std::string Fixed(double value, int decimals) {
  char text[64];
  std::snprintf(text, sizeof text, "%.*f", decimals, value);
  return text;
}

std::string SummaryLine(const char* label, const StudySummary& s, const char* separator) {
  std::string line = label;
  for (const std::string& cell : {std::to_string(s.days), std::to_string(s.passes), Fixed(s.successShare, 1),
                                  Fixed(s.reach5Share, 1), Fixed(s.reach10Share, 1), Fixed(s.medianGainPct, 2),
                                  Fixed(s.medianBars, 1)}) {
    line += separator + cell;
  }
  return line + "\n";
}

std::string SummaryText(const StudyResult& result, const char* separator) {
  std::string text = std::string("局面") + separator + "日数" + separator + "合格数" + separator + "成功率(%)" +
                     separator + "+5%到達(%)" + separator + "+10%到達(%)" + separator + "損益中央値(%)" +
                     separator + "日柄中央値\n";
  for (MarketPhase phase : {MarketPhase::kBottomZone, MarketPhase::kTechnicalRebound}) {
    text += SummaryLine(PhaseName(phase), SummarizeStudy(result, &phase), separator);
  }
  return text + SummaryLine("全体", SummarizeStudy(result, nullptr), separator);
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
  if (!OpenWorkspace(args, kDaily, ws, err)) return kExitFailure;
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
