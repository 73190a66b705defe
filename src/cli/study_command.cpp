/*
 * Parses the options of the `study` subcommand and runs one of two studies. With --history it
 * reads quote CSVs, plans windows over their days and runs a walk-forward study. It prints window,
 * year, whole-period, per-level, day-edge and sector tables, then saves the year table under
 * --data-dir. Without --history it reads a names file if one is given, opens the daily market
 * under the data directory's read lock, and studies the slots from --from to --to. Both paths
 * print through LevelBlocks, EdgeBlock, ListingLine and SectorBlock, which separate columns with
 * tabs, or with commas for csv. --from and --to mean slots in one mode and dates in the other, so
 * the parser is chosen by --history before either is read.
 */
#include "cli/study_command.h"

#include <unistd.h>

#include <algorithm>
#include <array>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "cli/cli.h"
#include "cli/import_command.h"
#include "cli/quote_input_options.h"
#include "cli/session.h"
#include "data/calendar.h"
#include "data/formats.h"
#include "data/study_files.h"
#include "importing/name_file.h"
#include "importing/quote_history.h"
#include "market/dates.h"
#include "screening/sector_edges.h"
#include "screening/study.h"
#include "screening/study_tables.h"
#include "screening/walk_forward.h"

namespace kestrova {

namespace {

// The parsed options. from and to are used only without --history, and firstDate and lastDate only
// with it; the defaults take in every slot and every day.
struct StudyOptions {
  int from = kStudyFirstSlot;
  int to = kStudyLastSlot;
  std::vector<float> levels = DefaultOversoldLevels();
  bool csv = false;
  // With --history: the quotes to walk through and the first and last day to study.
  std::optional<QuoteInputs> history;
  // The defaults 0 and 99991231 let every day of the history pass both bounds in AskedDays when
  // --from or --to is absent.
  int32_t firstDate = 0, lastDate = 99991231;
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

// Each of --from and --to, when given, must be a slot from kStudyFirstSlot to kStudyLastSlot. One
// loop handles both by writing through the paired pointer, and an absent option keeps its default.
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

// The same as ParseSlots but for dates, used only with --history; the order of the two dates is
// checked later, in ParseStudyOptions.
bool ParseDates(const CliArgs& args, StudyOptions& options, std::ostream& err) {
  for (auto [name, target] : {std::pair{"--from", &options.firstDate}, {"--to", &options.lastDate}}) {
    std::optional<std::string> text = args.Value(name);
    if (!text) continue;
    std::optional<int32_t> date = ParseDate(*text);
    if (!date) {
      err << "kestrova-cli: --history の " << name << " は YYYY-MM-DD の日付で指定してください: '" << *text << "'\n";
      return false;
    }
    *target = *date;
  }
  return true;
}

bool ParseHistory(const CliArgs& args, StudyOptions& options, std::ostream& err) {
  options.history = ParseQuoteInputs(args, {}, "study --history", err);
  // The dates are parsed only when the quote inputs parsed, so at most one error line is written.
  return options.history && ParseDates(args, options, err);
}

// Checks run in a fixed order: the mode's --from/--to, then quote options outside --history, then
// --oversold, then format, order and positionals. The first failure writes one line and returns
// nullopt.
std::optional<StudyOptions> ParseStudyOptions(const CliArgs& args, std::ostream& err) {
  StudyOptions options;
  bool history = args.Has("--history");
  if (!(history ? ParseHistory(args, options, err) : ParseSlots(args, options, err))) return std::nullopt;
  // --names is allowed in both modes, so it is erased from a copy before asking whether any quote
  // input option is present; that way --names alone does not need --history.
  CliArgs withoutNames = args;  // --names gives a study of one directory its sectors
  withoutNames.values.erase("--names");
  withoutNames.allValues.erase("--names");
  if (!history && HasQuoteInputOptions(withoutNames)) {
    err << "kestrova-cli: --quotes, --index, --allow-partial-days, --include-funds, --refuse-missing-open は "
           "--history と一緒に指定してください\n";
    return std::nullopt;
  }
  if (std::optional<std::string> text = args.Value("--oversold")) {
    std::optional<std::vector<float>> levels = ParseLevels(*text);
    if (!levels) {
      err << "kestrova-cli: --oversold は 0 から 100 までの整数をコンマで区切って指定してください: '" << *text << "'\n";
      return std::nullopt;
    }
    options.levels = *levels;
  }
  std::string format = args.Value("--format").value_or("table");
  // Only the active mode's pair can fail the order test: in history mode from and to stay at their
  // defaults (from is not above to), and in slot mode the dates stay at 0 and 99991231.
  if ((format != "table" && format != "csv") || options.from > options.to || options.firstDate > options.lastDate ||
      !args.positional.empty()) {
    err << "kestrova-cli: study に指定できるのは --from <= --to, --oversold LEVEL,... と --format table|csv です\n";
    return std::nullopt;
  }
  options.csv = format == "csv";
  return options;
}

// The passes and the edge of every level, without the baseline rows that the summary already shows.
std::string LevelBlocks(const std::vector<float>& levels,
                        const std::function<std::vector<std::vector<std::string>>(int)>& tableAt,
                        const char* separator) {
  // Each block calls tableAt with the level's index, so `levels` must be in the order the table
  // function indexes them.
  std::string text;
  for (std::size_t i = 0; i < levels.size(); ++i) {
    std::vector<std::vector<std::string>> table = tableAt(static_cast<int>(i));
    std::erase_if(table, [](const std::vector<std::string>& row) { return row[1] == "市場全体"; });
    text += "\n# 売られ過ぎ水準 " + FormatShortestFloat(levels[i]) + "\n" + RowsText(table, separator);
  }
  return text;
}

// The indexes among the history's days of the first and the last date asked for; none when no day
// lies between them.
std::optional<std::pair<std::size_t, std::size_t>> AskedDays(const std::vector<int32_t>& dates,
                                                             const StudyOptions& options) {
  // `dates` must be sorted ascending. For dates {20240104, 20240105, 20240109}, with first date
  // 20240105 and last date 20240108, lower_bound gives index 1 and upper_bound index 2, so the
  // result is (1, 1). When no day lies in the range both iterators meet and nullopt follows.
  auto first = std::lower_bound(dates.begin(), dates.end(), options.firstDate);
  auto last = std::upper_bound(dates.begin(), dates.end(), options.lastDate);
  if (first == last) return std::nullopt;
  return std::pair{static_cast<std::size_t>(first - dates.begin()), static_cast<std::size_t>(last - dates.begin()) - 1};
}

// With no asked day there is nothing to plan, so the study runs no window.
std::vector<HistoryWindow> PlanWindows(const std::vector<int32_t>& dates, const StudyOptions& options) {
  auto asked = AskedDays(dates, options);
  return asked ? PlanHistoryWindows(dates.size(), asked->first, asked->second) : std::vector<HistoryWindow>{};
}

// With no asked day, no day is counted as unsettled.
std::size_t CountUnsettled(const std::vector<int32_t>& dates, const StudyOptions& options) {
  auto asked = AskedDays(dates, options);
  return asked ? CountUnsettledDays(dates.size(), asked->first, asked->second) : 0;
}

// The edge of the passes day by day, ending in the verdicts on the 20-day edge against the market and
// against the index named `indexName`.
std::string EdgeBlock(const std::vector<DayMeans>& days, const std::string& indexName, const char* separator) {
  // verdicts[0] follows the day table and precedes verdicts[1], each on its own line.
  std::array<std::string, 2> verdicts = EdgeVerdicts(days, indexName);
  return "\n# 日ごとの差\n" + RowsText(EdgeTable(days, indexName), separator) + "\n# 判定\n" + verdicts[0] + "\n" +
         verdicts[1] + "\n";
}

// Which listing of the names file `path` the days took `what` from ("業種").
std::string ListingLine(const std::string& path, const ListingHistory& listing, const std::string& what) {
  // Three wordings follow from the number of listing dates: none (one undated list for every day),
  // one (that date's list for every day), or several (the range, with each day using the latest
  // list on or before it).
  const std::set<int32_t>& dates = listing.dates();
  std::string line = "# " + what + ": " + path;
  if (dates.empty())
    return line +
           " の一覧には日付がありません。すべての日に同じ一覧を使っています（その日に知られていた一覧とは限りません）"
           "\n";
  if (dates.size() == 1) {
    return line + " の " + FormatDateSlashes(*dates.begin()) +
           " 時点の一覧をすべての日に使っています（その日に知られていた一覧とは限りません）\n";
  }
  return line + " の " + std::to_string(dates.size()) + " 時点の一覧（" + FormatDateSlashes(*dates.begin()) + "〜" +
         FormatDateSlashes(*dates.rbegin()) +
         "）から、各日にその日以前で最新の一覧を使っています（最初の一覧より前の日は最初の一覧）\n";
}

// The edges of the passes per 33-sector, or the line that says why there are none.
std::string SectorBlock(const std::vector<SectorEdge>& sectors, const ListingHistory* listing, const char* separator) {
  // The two reasons are tested in order: no names file at all, then a names file without 33-sector
  // codes.
  std::string text = "\n# 業種別\n";
  if (!listing) return text + "銘柄名ファイル (--names) がないため、業種別には集計していません\n";
  if (!listing->hasSectors())
    return text + "銘柄名ファイルに 33 業種コード (Sector33Code) がないため、業種別には集計していません\n";
  return text + RowsText(SectorEdgeTable(sectors, *listing), separator);
}

// Writes the year table where the study window finds it, when a data directory was named.
void SaveYears(const CliArgs& args, const HistoryStudy& study, std::ostream& err) {
  // Writes only when --data-dir is given, with a trailing '/' added as OpenDataDir adds it. A
  // failed write is reported on err but leaves the exit code at kExitOk.
  std::optional<std::string> dir = args.Value("--data-dir");
  if (!dir) return;
  if (dir->back() != '/') *dir += '/';
  if (Status status = WriteHistoryYearFile(*dir, HistoryYearLevelsTable(study)); !status) {
    err << "kestrova-cli: " << status.message() << "\n";
    return;
  }
  err << "年ごとの結果を " << HistoryYearFilePath(*dir) << " に書きました（検証画面に表示されます）\n";
}

int RunHistoryStudyCommand(const CliArgs& args, const StudyOptions& options, std::ostream& out, std::ostream& err) {
  QuoteHistory quotes;
  HistoryStudy study;
  Status status = quotes.Read(*options.history);
  // The windows and the unsettled count are taken from whatever dates the quotes hold, and are
  // used only when Read succeeded.
  std::vector<HistoryWindow> windows = PlanWindows(quotes.dates(), options);
  std::size_t unsettled = CountUnsettled(quotes.dates(), options);
  // Progress is drawn only on a terminal: each window rewrites the same line through '\r', and the
  // newline after the run ends that line.
  bool terminal = ::isatty(STDERR_FILENO) == 1;
  if (status) {
    status = RunHistoryStudy(
        windows, options.levels,
        [&quotes](std::size_t last, Store& market) { return quotes.BuildDaily(last, "", market); }, study,
        [&](std::size_t window) {
          if (terminal) err << "\r検証中: 窓 " << window + 1 << "/" << windows.size() << std::flush;
        },
        {&quotes.listing(), quotes.leavesOutFunds()});
    if (terminal) err << "\n";
  }
  if (!status) {
    err << "kestrova-cli: " << status.message() << "\n";
    return kExitFailure;
  }
  const char* separator = options.csv ? "," : "\t";
  out << "# 全期間検証 " << FormatDateSlashes(study.whole.firstDate) << "〜" << FormatDateSlashes(study.whole.lastDate)
      << "　窓 " << study.windows.size() << "　売られ過ぎ水準 " << FormatShortestFloat(kOversoldLevel) << "　未確定 "
      << unsettled << " 日（61日後がまだない日。集計に含めません）\n";
  // An empty namesFile means no --names was given; then no listing line is printed and SectorBlock
  // gets null.
  bool named = !options.history->namesFile.empty();
  if (named) out << ListingLine(options.history->namesFile, quotes.listing(), "銘柄名・ETF区分・業種");
  if (!quotes.repeatedNames().empty()) {
    out << "# ";
    PrintRepeatedNames(quotes.repeatedNames(), out);
  }
  out << RowsText(HistoryWindowTable(study), separator);
  out << "\n# 年ごと\n" << RowsText(HistoryYearTable(study), separator);
  out << "\n# 全期間\n" << RowsText(HistorySummaryTable(study, study.SearchLevelIndex()), separator);
  out << LevelBlocks(
      study.levels, [&study](int level) { return HistorySummaryTable(study, level); }, separator);
  // "TOPIX" is the label when an index file was read; otherwise the index is the composed one.
  out << EdgeBlock(study.days, options.history->indexFile.empty() ? kComposedIndexName : "TOPIX", separator);
  out << SectorBlock(study.sectors, named ? &quotes.listing() : nullptr, separator);
  // Runs after every table is written, so its message on err comes after the output.
  SaveYears(args, study, err);
  return kExitOk;
}

}  // namespace

// Bad options give kExitBadArguments; a names file, market or study that fails gives kExitFailure.
// The names file is read before the market is opened, so a bad file fails before the read lock is
// taken.
int RunStudyCommand(const CliArgs& args, std::ostream& out, std::ostream& err) {
  std::optional<StudyOptions> options = ParseStudyOptions(args, err);
  if (!options) return kExitBadArguments;
  if (options->history) return RunHistoryStudyCommand(args, *options, out, err);
  std::optional<std::string> namesFile = args.Value("--names");
  ListingHistory listing;
  StudyRun run;
  if (namesFile) {
    if (Status status = ReadNameFile(*namesFile, listing); !status) {
      err << "kestrova-cli: " << status.message() << "\n";
      return kExitFailure;
    }
    // run.listing points at the local listing, which outlives RunStudy.
    run.listing = &listing;
  }
  Workspace ws;
  std::optional<DirectoryLock> reading;
  // The read lock stays in `reading` until this function returns, so the directory is not replaced
  // during the study.
  if (!OpenMarket(args, kDaily, ws, err, reading)) return kExitFailure;
  StudyResult result;
  if (Status status = RunStudy(ws, options->from, options->to, options->levels, result, run); !status) {
    err << "kestrova-cli: " << status.message() << "\n";
    return kExitFailure;
  }
  const char* separator = options->csv ? "," : "\t";
  out << "# 検証 " << FormatDateSlashes(result.days.front().date) << "〜" << FormatDateSlashes(result.days.back().date)
      << "　売られ過ぎ水準 " << FormatShortestFloat(kOversoldLevel) << "\n";
  if (namesFile) out << ListingLine(*namesFile, listing, "業種");
  out << RowsText(StudySummaryTable(result, result.SearchLevelIndex()), separator);
  std::vector<float> levels;
  // The levels come from the result, so each block's label matches the index StudySummaryTable
  // gets.
  for (const StudyLevel& level : result.levels) levels.push_back(level.oversold);
  out << LevelBlocks(
      levels, [&result](int level) { return StudySummaryTable(result, level); }, separator);
  std::vector<DayMeans> means = MeansOfDays(result, result.SearchLevelIndex());
  out << EdgeBlock(means, kComposedIndexName, separator);
  SectorEdges sectors;
  // Sectors are added only when the listing has sector codes; otherwise SectorBlock prints the
  // reason with no estimates.
  if (listing.hasSectors()) sectors.Add(result, result.SearchLevelIndex(), means);
  out << SectorBlock(sectors.Estimates(), namesFile ? &listing : nullptr, separator);
  if (options->csv) {
    // These extra csv rows always use commas.
    out << "\n" << RowsText(StudyPassRows(result), ",") << "\n" << RowsText(StudyBaselineDayRows(result), ",");
  }
  return kExitOk;
}

}  // namespace kestrova
