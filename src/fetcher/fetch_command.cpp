/*
 * Runs the fetch command. RunFetchCommand first reads and checks the options. FetchAndImport then
 * turns core dumps off, reads the API key, locks the quote cache, fetches the missing days into it
 * and, when day files come back, hands them to the quote import for the data directory. The key is
 * wiped from memory right after FetchQuotes returns, whatever its outcome, and before any summary
 * is printed. Each step writes the message of its failure into the shared `failure` string, and
 * RecordUpdate keeps that message with every outcome. Progress goes to stderr, either as one line
 * per step with --progress or as one line rewritten in place when stderr is a terminal.
 */
#include "fetcher/fetch_command.h"

#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>

#include "cli/arguments.h"
#include "cli/cli.h"
#include "cli/import_command.h"
#include "data/formats.h"
#include "data/update_record.h"
#include "data/work_steps.h"
#include "fetching/api_key.h"
#include "fetching/quote_fetch.h"
#include "market/dates.h"

namespace kestrova {

namespace {

constexpr const char* kDefaultPlan = "free";
// The longest --max-time accepted is one week in seconds: 7 × 24 × 60 × 60 = 604800.
constexpr long kLongestMaxSeconds = 7 * 24 * 60 * 60;
constexpr const char* kCommand = "kestrova-cli fetch: ";
constexpr const char* kNoNewDays = "新しい取引日はありません";

void SayLine(const std::string& line, std::ostream& err) { err << kCommand << line << "\n" << std::flush; }

bool IsLoopbackBase(const std::string& base) { return base.rfind("http://", 0) == 0; }

// On the first bad argument, one message goes to `err` and nothing is returned. The checks run in
// this order: DIR, --plan, --from, --api-base, --no-pacing, --cache, --max-time.
std::optional<FetchOptions> ReadFetchOptions(const CliArgs& args, std::ostream& err) {
  if (args.positional.size() != 1 || args.positional[0].empty()) {
    err << kCommand << "取得して取り込むデータディレクトリ DIR をひとつ指定してください\n";
    return std::nullopt;
  }
  FetchOptions options;
  options.dataDir = args.positional[0];
  std::string planName = args.Value("--plan").value_or(kDefaultPlan);
  std::optional<Plan> plan = FindPlan(planName);
  if (!plan) {
    err << kCommand << "--plan は free, light, standard, premium のいずれかです: " << planName << "\n";
    return std::nullopt;
  }
  options.plan = *plan;
  if (std::optional<std::string> from = args.Value("--from")) {
    std::optional<int32_t> date = ParseDate(*from);
    if (!date) {
      err << kCommand << "--from は YYYY-MM-DD の日付です: " << *from << "\n";
      return std::nullopt;
    }
    options.from = *date;
  }
  options.apiBase = args.Value("--api-base").value_or(kDefaultApiBase);
  if (Status status = CheckApiBase(options.apiBase); !status) {
    SayLine(status.message(), err);
    return std::nullopt;
  }
  // Pacing is on unless --no-pacing is given, and turning it off is allowed only against a
  // loopback test server.
  options.pace = !args.Has("--no-pacing");
  if (!options.pace && !IsLoopbackBase(options.apiBase)) {
    err << kCommand << "--no-pacing はこの機械の試験用サーバ (http://127.0.0.1 など) にだけ使えます\n";
    return std::nullopt;
  }
  // An explicit --cache wins. Otherwise DefaultQuoteCache is given XDG_CACHE_HOME and HOME, either
  // of which may be null, and an empty folder from either route is refused just below.
  options.cacheDir =
      args.Value("--cache").value_or(DefaultQuoteCache(std::getenv("XDG_CACHE_HOME"), std::getenv("HOME")));
  if (options.cacheDir.empty()) {
    err << kCommand << "キャッシュのフォルダが決まりません: --cache FOLDER を指定してください\n";
    return std::nullopt;
  }
  // The folder is made to end in one slash: "/tmp/q" becomes "/tmp/q/", while "/tmp/q/" stays as
  // it is.
  if (options.cacheDir.back() != '/') options.cacheDir += '/';
  if (std::optional<std::string> text = args.Value("--max-time")) {
    // Only whole numbers from 1 to 604800 pass. Without the option, maxSeconds keeps the default
    // that FetchOptions gives it.
    std::optional<long> seconds = ParseWholeNumber(*text, 1, kLongestMaxSeconds);
    if (!seconds) {
      err << kCommand << "--max-time は 1 から " << kLongestMaxSeconds << " までの秒数です: " << *text << "\n";
      return std::nullopt;
    }
    options.limits.maxSeconds = *seconds;
  }
  return options;
}

// One line rewritten in place while the days arrive: days done, days left, the pause under way.
void ShowProgress(const FetchProgress& progress, std::ostream& err) {
  // The leading carriage return brings the cursor back to the start of the line, so each call
  // overwrites the previous one.
  err << "\r取得中: 完了 " << progress.daysDone << " 日  残り " << progress.daysLeft << " 日";
  // The pause appears only while one is under way, in seconds with one decimal.
  if (progress.wait.count() > 0) {
    err << "  待ち " << FormatFixed(progress.wait.count(), 1) << " 秒";
  }
  // The trailing blanks cover what is left of a longer earlier line, for example after the pause
  // text drops out.
  err << "        " << std::flush;
}

// --progress: one line a step for a program that shows the fetch: days done, days left, the pause.
void PrintProgressLine(const FetchProgress& progress, std::ostream& err) {
  err << FormatFetchStep(progress.daysDone, progress.daysLeft, progress.wait.count(), progress.day) << "\n"
      << std::flush;
}

void PrintFetchSummary(const FetchResult& result, std::ostream& out) {
  out << "取得 " << result.fetchedDays << " 日, キャッシュから " << result.cachedDays << " 日";
  // A firstDate later than lastDate means no date was checked, so the range is left out.
  if (result.firstDate <= result.lastDate) {
    out << " (" << FormatDateSlashes(result.firstDate) << " - " << FormatDateSlashes(result.lastDate) << " を確認)";
  }
  out << "\n";
  // Zero means there is no missing date to report.
  if (result.firstMissing != 0) {
    out << FormatDateSlashes(result.firstMissing) << " 以降はまだ配信されていません\n";
  }
  if (result.indexRefused) out << "TOPIX はご契約のプランでは取得できません\n";
}

// How the fetch waits for the cache and the directory: not at all with `noWait`, and for readers of
// the directory `readerWait` at most.
struct Waiting {
  bool noWait;
  std::chrono::milliseconds readerWait;
};

// A day that the import refuses is not taken from the cache again: it is moved aside, and the next
// run asks the service for it anew.
void MoveRefusedDaysAside(const FetchResult& result, const Status& refusal, std::ostream& err) {
  // Each path that SetRefusedDaysAside returns is reported on its own line.
  for (const std::string& aside : SetRefusedDaysAside(result.dayFiles, result.days, refusal)) {
    SayLine("取り込めないキャッシュの日を脇へ移しました (次の実行で取得し直します): " + aside, err);
  }
}

// The import of the fetched days; on failure `failure` holds why.
int ImportFetchedDays(const FetchOptions& options, const Waiting& waiting, const FetchResult& result, std::ostream& out,
                      std::ostream& err, std::string& failure) {
  // The import takes exactly the files the fetch produced (the day files, the names file and the
  // index file) and waits under the same rules the command line gave.
  ImportOptions request;
  request.dataDir = options.dataDir;
  request.noWait = waiting.noWait;
  request.readerWait = waiting.readerWait;
  request.inputs.quoteFiles = result.dayFiles;
  request.inputs.namesFile = result.namesFile;
  request.inputs.indexFile = result.indexFile;
  request.onWait = [&err](const std::string& line) { SayLine(line, err); };
  std::string driverDir = DriverDirectory(request.dataDir);
  ImportSummary summary;
  if (Status status = ImportQuotes(request, summary); !status) {
    failure = status.message();
    SayLine(failure, err);
    // Only the import's refusal moves cached days aside. A failed fetch returns before this point
    // and leaves the cache as it is.
    MoveRefusedDaysAside(result, status, err);
    return kExitFailure;
  }
  PrintImportSummary(summary, request.inputs.indexFile, driverDir, out);
  return kExitOk;
}

// The fetch and the import of what it fetched; on failure `failure` holds why.
int FetchAndImport(const CliArgs& args, FetchOptions& options, const Waiting& waiting, std::ostream& out,
                   std::ostream& err, std::string& failure) {
  // It lives until this function returns, so no core file can hold the key during the fetch or the
  // import.
  CoreDumpsOff noCoreWithTheKey;
  std::string keyFile = ApiKeyFilePath(std::getenv("XDG_CONFIG_HOME"), std::getenv("HOME"));
  if (Status status = ReadApiKey(std::getenv(kApiKeyVariable), keyFile, options.key); !status) {
    failure = status.message();
    SayLine(failure, err);
    return kExitFailure;
  }
  // Whatever lock LockQuoteCache stores here lives until the function returns, which covers both
  // the fetch and the import of the cached files.
  std::optional<DirectoryLock> cacheLock;
  auto onWait = [&err](const std::string& line) { SayLine(line, err); };
  if (Status status = LockQuoteCache(options.cacheDir, waiting.noWait, onWait, cacheLock); !status) {
    failure = status.message();
    SayLine(failure, err);
    return kExitFailure;
  }
  // Today's date is fixed once, before the fetch starts.
  options.today = TodayInTokyo();
  // The line rewritten in place is used only when stderr is a terminal and --progress is absent.
  // --progress takes precedence and prints one line per step instead.
  bool terminal = ::isatty(STDERR_FILENO) == 1 && !args.Has(kProgressOption);
  if (args.Has(kProgressOption)) {
    options.onProgress = [&err](const FetchProgress& progress) { PrintProgressLine(progress, err); };
  } else if (terminal) {
    options.onProgress = [&err](const FetchProgress& progress) { ShowProgress(progress, err); };
  }
  FetchResult result;
  FetchClock clock = SystemFetchClock();
  // The status is kept rather than returned at once, so that the key is wiped, the progress line
  // ended and the summary printed whatever the outcome.
  Status status = FetchQuotes(options, clock, result);
  ::explicit_bzero(options.key.data(), options.key.size());
  // Ends the line that ShowProgress kept rewriting.
  if (terminal) err << "\n";
  PrintFetchSummary(result, out);
  if (!status) {
    failure = status.message();
    SayLine(failure, err);
    return kExitFailure;
  }
  // No day files means no new trading day, so the run succeeds without an import.
  if (result.dayFiles.empty()) {
    out << kNoNewDays << "\n";
    return kExitOk;
  }
  return ImportFetchedDays(options, waiting, result, out, err, failure);
}

}  // namespace

// Bad arguments return before anything is recorded. From the fetch on, every outcome is recorded
// for the data directory, with whether it succeeded and the failure message.
int RunFetchCommand(const CliArgs& args, std::ostream& out, std::ostream& err) {
  std::optional<FetchOptions> options = ReadFetchOptions(args, err);
  if (!options) return kExitBadArguments;
  std::optional<std::chrono::milliseconds> readerWait = ReadWaitTimeout(args, err);
  if (!readerWait) return kExitBadArguments;
  std::string failure;
  // --no-wait and the reader timeout travel together as the Waiting that both the cache lock and
  // the import use.
  int code = FetchAndImport(args, *options, {args.Has("--no-wait"), *readerWait}, out, err, failure);
  RecordUpdate(options->dataDir, UpdateKind::kFetch, code == kExitOk, failure);
  return code;
}

}  // namespace kestrova
