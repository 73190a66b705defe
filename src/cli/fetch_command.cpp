/*
 * Runs the fetch command in the fetch program. It turns the options into FetchOptions, reads the
 * API key from the environment variable or the key file, and downloads trading days with
 * FetchQuotes. It then prints what was fetched, even when the fetch failed, and imports any
 * returned day files into the data directory through ImportQuotes, the way import does. Progress
 * is shown on the error stream only when that stream is a terminal.
 */
#include "cli/fetch_command.h"

#include <unistd.h>

#include <cstdlib>

#include "cli/cli.h"
#include "cli/import_command.h"
#include "data/formats.h"
#include "fetching/api_key.h"
#include "fetching/quote_fetch.h"
#include "market/dates.h"

namespace kestrova {

namespace {

constexpr const char* kDefaultPlan = "free";

bool IsLoopbackBase(const std::string& base) { return base.rfind("http://", 0) == 0; }

std::optional<FetchOptions> ReadFetchOptions(const CliArgs& args, std::ostream& err) {
  if (args.positional.size() != 1 || args.positional[0].empty()) {
    err << "kestrova-cli fetch: 取得して取り込むデータディレクトリ DIR をひとつ指定してください\n";
    return std::nullopt;
  }
  FetchOptions options;
  options.dataDir = args.positional[0];
  // Without --plan the free plan is used. Any name FindPlan does not know is refused with the list
  // of plan names.
  std::string planName = args.Value("--plan").value_or(kDefaultPlan);
  std::optional<Plan> plan = FindPlan(planName);
  if (!plan) {
    err << "kestrova-cli fetch: --plan は free, light, standard, premium のいずれかです: " << planName << "\n";
    return std::nullopt;
  }
  options.plan = *plan;
  if (std::optional<std::string> from = args.Value("--from")) {
    std::optional<int32_t> date = ParseDate(*from);
    if (!date) {
      err << "kestrova-cli fetch: --from は YYYY-MM-DD の日付です: " << *from << "\n";
      return std::nullopt;
    }
    options.from = *date;
  }
  options.apiBase = args.Value("--api-base").value_or(kDefaultApiBase);
  if (Status status = CheckApiBase(options.apiBase); !status) {
    err << "kestrova-cli fetch: " << status.message() << "\n";
    return std::nullopt;
  }
  options.pace = !args.Has("--no-pacing");
  if (!options.pace && !IsLoopbackBase(options.apiBase)) {
    err << "kestrova-cli fetch: --no-pacing はこの機械の試験用サーバ (http://127.0.0.1 など) にだけ使えます\n";
    return std::nullopt;
  }
  // --cache wins. Otherwise the default is built from XDG_CACHE_HOME and HOME, either of which
  // getenv may return as null, and an empty default is refused.
  options.cacheDir =
      args.Value("--cache").value_or(DefaultQuoteCache(std::getenv("XDG_CACHE_HOME"), std::getenv("HOME")));
  if (options.cacheDir.empty()) {
    err << "kestrova-cli fetch: キャッシュのフォルダが決まりません: --cache FOLDER を指定してください\n";
    return std::nullopt;
  }
  // The trailing slash lets cache file names be joined straight onto the folder.
  if (options.cacheDir.back() != '/') options.cacheDir += '/';
  return options;
}

// One line rewritten in place while the days arrive: days done, days left, the pause under way.
void ShowProgress(const FetchProgress& progress, std::ostream& err) {
  // The \r returns to the start of the line. The trailing spaces then overwrite whatever a longer
  // previous line left behind.
  err << "\r取得中: 完了 " << progress.daysDone << " 日  残り " << progress.daysLeft << " 日";
  if (progress.wait.count() > 0) {
    err << "  待ち " << FormatFixed(progress.wait.count(), 1) << " 秒";
  }
  err << "        " << std::flush;
}

void PrintFetchSummary(const FetchResult& result, std::ostream& out) {
  out << "取得 " << result.fetchedDays << " 日, キャッシュから " << result.cachedDays << " 日";
  // The checked range is printed only when firstDate does not exceed lastDate.
  if (result.firstDate <= result.lastDate) {
    out << " (" << FormatDateSlashes(result.firstDate) << " - " << FormatDateSlashes(result.lastDate) << " を確認)";
  }
  out << "\n";
  // A firstMissing of 0 means every day up to today was delivered.
  if (result.firstMissing != 0) {
    out << FormatDateSlashes(result.firstMissing) << " 以降はまだ配信されていません\n";
  }
  if (result.indexRefused) out << "TOPIX はご契約のプランでは取得できません\n";
}

int ImportFetchedDays(const FetchOptions& options, const FetchResult& result, std::ostream& out, std::ostream& err) {
  ImportOptions request;
  request.dataDir = options.dataDir;
  request.inputs.quoteFiles = result.dayFiles;
  request.inputs.namesFile = result.namesFile;
  request.inputs.indexFile = result.indexFile;
  // Each wait message is flushed at once so it shows while the import is still waiting.
  request.onWait = [&err](const std::string& line) { err << "kestrova-cli fetch: " << line << "\n" << std::flush; };
  std::string driverDir = DriverDirectory(request.dataDir);
  ImportSummary summary;
  if (Status status = ImportQuotes(request, summary); !status) {
    err << "kestrova-cli fetch: " << status.message() << "\n";
    return kExitFailure;
  }
  PrintImportSummary(summary, request.inputs.indexFile, driverDir, out);
  return kExitOk;
}

}  // namespace

int RunFetchCommand(const CliArgs& args, std::ostream& out, std::ostream& err) {
  std::optional<FetchOptions> options = ReadFetchOptions(args, err);
  if (!options) return kExitBadArguments;
  std::string keyFile = ApiKeyFilePath(std::getenv("XDG_CONFIG_HOME"), std::getenv("HOME"));
  if (Status status = ReadApiKey(std::getenv(kApiKeyVariable), keyFile, options->key); !status) {
    err << "kestrova-cli fetch: " << status.message() << "\n";
    return kExitFailure;
  }
  options->today = TodayInTokyo();
  // The progress callback is installed only for a terminal, and the newline written after
  // FetchQuotes ends the rewritten line.
  bool terminal = ::isatty(STDERR_FILENO) == 1;
  if (terminal) options->onProgress = [&err](const FetchProgress& progress) { ShowProgress(progress, err); };
  FetchResult result;
  FetchClock clock = SystemFetchClock();
  Status status = FetchQuotes(*options, clock, result);
  if (terminal) err << "\n";
  // The summary is printed before the status is checked, so a fetch that fails partway still
  // reports the days it fetched or found in the cache.
  PrintFetchSummary(result, out);
  if (!status) {
    err << "kestrova-cli fetch: " << status.message() << "\n";
    return kExitFailure;
  }
  // When there are no day files, nothing is imported and the run still ends with success.
  if (result.dayFiles.empty()) {
    out << "新しい取引日はありません\n";
    return kExitOk;
  }
  return ImportFetchedDays(*options, result, out, err);
}

}  // namespace kestrova
