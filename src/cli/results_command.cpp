#include "cli/results_command.h"

#include "cli/cli.h"
#include "cli/session.h"
#include "data/fund_file.h"
#include "data/result_file.h"
#include "screening/result_list.h"

namespace kestrova {

namespace {

std::string JoinCells(const ResultRow& row) {
  std::string line;
  for (int column = 0; column < kResultColumns; ++column) {
    if (column > 0) line += ',';
    line += column == 2 ? "\"" + row[column] + "\"" : row[column];
  }
  return line;
}

// Loads the daily calendar, as building the list does first; false after an error line.
bool LoadDailyCalendarOrReport(Workspace& ws, std::ostream& err) {
  Status status = LoadDailyCalendar(ws);
  if (!status) err << "kestrova-cli: " << status.message() << "\n";
  return status.ok();
}

void ReportMissingResults(const Workspace& ws, std::ostream& err) {
  err << "kestrova-cli: 結果ファイルがありません: " << ResultFilePath(ws.DataDir) << "\n";
}

// Reads the result file into `list`; false after an error line when there is none.
bool ReadResultsOrReport(Workspace& ws, ResultList& list, std::ostream& err) {
  if (!LoadDailyCalendarOrReport(ws, err)) return false;
  list = ReadResultList(ws);
  if (!list.found) ReportMissingResults(ws, err);
  return list.found;
}

// A fund number or first slot given as an input-box answer, within [low, high].
std::optional<int> AnswerInRange(const std::string& answer, int low, int high) {
  std::optional<int> value = AnswerToInteger(answer);
  if (!value || *value < low || *value > high) return std::nullopt;
  return value;
}

}  // namespace

int PrintResultList(Workspace& ws, std::ostream& out, std::ostream& err) {
  if (!LoadDailyCalendarOrReport(ws, err)) return kExitFailure;
  // Each row is written as soon as it is complete: the list of a busy day is long.
  auto showCaption = [&out](const std::string& caption) {
    out << caption << '\n';
    for (int column = 0; column < kResultColumns; ++column) {
      out << ResultHeaders()[column] << (column + 1 < kResultColumns ? ',' : '\n');
    }
  };
  if (!ListResultRows(ws, showCaption, [&out](const ResultRow& row) { out << JoinCells(row) << '\n'; })) {
    ReportMissingResults(ws, err);
    return kExitFailure;
  }
  return kExitOk;
}

int RunResultsCommand(const CliArgs& args, std::ostream& out, std::ostream& err) {
  if (!args.positional.empty()) {
    err << "kestrova-cli: results は引数を取りません\n";
    return kExitBadArguments;
  }
  Workspace ws;
  std::optional<DirectoryLock> reading;
  if (!OpenDataDir(args, ws, err, reading)) return kExitFailure;
  return PrintResultList(ws, out, err);
}

int RunFundCommand(const CliArgs& args, std::ostream& out, std::ostream& err) {
  std::optional<int> fund =
      args.positional.size() == 2 ? AnswerInRange(args.positional[0], 1, kFundCount) : std::nullopt;
  std::optional<int> first =
      args.positional.size() == 2 ? AnswerInRange(args.positional[1], 1, kFundSlots) : std::nullopt;
  if (!fund || !first) {
    err << "kestrova-cli: fund には N (1-50) と FIRST (1-999) を指定してください\n";
    return kExitBadArguments;
  }
  Workspace ws;
  ResultList list;
  std::optional<DirectoryLock> reading;
  if (!OpenDataDir(args, ws, err, reading) || !ReadResultsOrReport(ws, list, err)) return kExitFailure;
  std::vector<FundRow> rows;
  for (const ResultRow& row : list.rows) rows.push_back({row[1], row[3]});
  std::string path = HandOverFolder(args) + FundFilePath(*fund);
  if (WriteFundRecords(path, *first, ws.ResultSearchDate, rows) != FundWriteOutcome::kWritten) {
    err << "kestrova-cli: ファンドファイルに書き込めません: " << path << "\n";
    return kExitFailure;
  }
  out << "登録しました。\n";
  return kExitOk;
}

}  // namespace kestrova
