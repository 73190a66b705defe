/*
 * Runs the import command. Command-line options become ImportOptions, ImportQuotes builds or rolls
 * forward the data directory while progress and wait lines go to err, the outcome is recorded with
 * RecordUpdate, and on success a summary goes to out. Progress has two forms: one line per step
 * with the progress option, or a single line redrawn with carriage returns when stderr is a
 * terminal; with neither, no progress is shown. ReadWaitTimeout, DriverDirectory,
 * PrintRepeatedNames and PrintImportSummary are also exported for other callers.
 */
#include "cli/import_command.h"

#include <unistd.h>

#include <chrono>
#include <filesystem>

#include "cli/arguments.h"
#include "cli/cli.h"
#include "cli/quote_input_options.h"
#include "data/formats.h"
#include "data/update_record.h"
#include "data/work_steps.h"
#include "data/workspace.h"
#include "importing/import_quotes.h"

namespace kestrova {

namespace {

constexpr std::size_t kShown = 20;  // the items of a list that the summary shows

std::optional<ImportOptions> ReadImportOptions(const CliArgs& args, std::ostream& err) {
  // The first positional word is DIR. The remaining words go to ParseQuoteInputs as extra quote
  // files, so `import d a.csv b.csv` adds a.csv and b.csv after any --quotes files.
  if (args.positional.empty() || args.positional[0].empty()) {
    err << "kestrova-cli: import には作成・更新する DIR を指定してください\n";
    return std::nullopt;
  }
  std::optional<QuoteInputs> inputs =
      ParseQuoteInputs(args, {args.positional.begin() + 1, args.positional.end()}, "import", err);
  if (!inputs) return std::nullopt;
  ImportOptions options;
  options.dataDir = args.positional[0];
  options.inputs = *inputs;
  options.force = args.Has("--force");
  options.noWait = args.Has("--no-wait");
  // A bad --wait-timeout fails the whole parse; ReadWaitTimeout has already written why.
  std::optional<std::chrono::milliseconds> readerWait = ReadWaitTimeout(args, err);
  if (!readerWait) return std::nullopt;
  options.readerWait = *readerWait;
  return options;
}

// One line rewritten in place while the quotes are read: files, rows, stocks.
void ShowProgress(const QuoteProgress& progress, std::ostream& err) {
  // "\r" returns to the start of the line without a newline, so each call overwrites the last one.
  // RunImportCommand writes the closing newline once the import ends.
  err << "\r読込中: ファイル " << progress.files << "/" << progress.totalFiles << "  行 " << progress.rows << "  銘柄 "
      << progress.stocks << std::flush;
}

// --progress: one line a step for a program that shows the import: files, rows, stocks.
void PrintProgressLine(const QuoteProgress& progress, std::ostream& err) {
  err << FormatImportStep(progress.files, progress.totalFiles, progress.rows, progress.stocks) << "\n" << std::flush;
}

// At most the first 20 items, then how many more there are.
template <typename Item>
void PrintFirstItems(const std::vector<Item>& items, std::ostream& out, void (*printItem)(const Item&, std::ostream&)) {
  // Stops after kShown lines: with 23 items it prints 20 lines and then "ほか 3 件".
  for (std::size_t i = 0; i < items.size() && i < kShown; ++i) {
    out << "  ";
    printItem(items[i], out);
    out << "\n";
  }
  if (items.size() > kShown) out << "  ほか " << items.size() - kShown << " 件\n";
}

void PrintPriceJumps(const std::vector<PriceJump>& jumps, std::ostream& out) {
  if (jumps.empty()) return;
  out << "調整係数のない大きな値動き " << jumps.size() << " 件 (併合・分割の見落としかもしれません):\n";
  PrintFirstItems<PriceJump>(jumps, out, [](const PriceJump& jump, std::ostream& line) {
    line << jump.code << " " << FormatDateSlashes(jump.date) << " ×" << FormatFixed(jump.ratio, 2);
  });
}

void PrintFilledOpens(const std::vector<FilledOpen>& filled, std::ostream& out) {
  if (filled.empty()) return;
  out << "始値のない行 " << filled.size() << " 行: 前日の終値で補いました\n";
  PrintFirstItems<FilledOpen>(filled, out, [](const FilledOpen& day, std::ostream& line) {
    line << day.code << " " << FormatDateSlashes(day.date);
  });
}

// A calendar that does not fill its 300 slots, and the first day a search can pass a stock.
void PrintShortHistory(const ImportSummary& summary, std::ostream& out) {
  const char* frames[3] = {"日足", "週足", "月足"};
  bool shortHistory = false;
  for (int i = 0; i < 3; ++i) {
    // Frames with at least kSlots bars print nothing. Index 0, 1 and 2 are daily, weekly and
    // monthly, matching `frames`.
    if (summary.frameBars[i] >= kSlots) continue;
    out << frames[i] << "は " << summary.frameBars[i] << " 本しかありません (300 本に足りません)\n";
    shortHistory = true;
  }
  if (!shortHistory) return;
  // A firstSearchDate of 0 means no day yet passes, so no date is printed.
  if (summary.firstSearchDate == 0) {
    out << "銘柄ごとに 101 本の日足が要るため、まだ検索で合格する日はありません\n";
  } else {
    out << "銘柄ごとに 101 本の日足が要るため、検索で合格銘柄が出るのは " << FormatDateSlashes(summary.firstSearchDate)
        << " 以降です\n";
  }
}

}  // namespace

void PrintRepeatedNames(const std::vector<RepeatedCode>& repeated, std::ostream& out) {
  if (repeated.empty()) return;
  // Unlike PrintFirstItems, the codes follow the heading on the same line, separated by spaces,
  // and the overflow count ends that line.
  out << "銘柄名ファイルに 2 回以上あるコード " << repeated.size() << " 件は後の行の名前とファンドの別を使いました:";
  for (std::size_t i = 0; i < repeated.size() && i < kShown; ++i) {
    out << " " << repeated[i].code << " (" << repeated[i].firstLine << " 行目と " << repeated[i].lastLine << " 行目)";
  }
  if (repeated.size() > kShown) out << " ほか " << repeated.size() - kShown << " 件";
  out << "\n";
}

std::optional<std::chrono::milliseconds> ReadWaitTimeout(const CliArgs& args, std::ostream& err) {
  std::optional<std::string> text = args.Value("--wait-timeout");
  if (!text) return kReaderWait;
  // A trailing 's' selects seconds. "30s" gives 30 s, or 30000 ms; "10" gives 10 minutes, or
  // 600000 ms. The number must lie in 0..100000 in the chosen unit. When the option is absent,
  // kReaderWait is used.
  bool seconds = !text->empty() && text->back() == 's';
  std::optional<long> value = ParseWholeNumber(seconds ? text->substr(0, text->size() - 1) : *text, 0, 100000);
  if (!value) {
    err << "kestrova-cli: --wait-timeout は分の数 (10) か秒の数 (30s) で指定してください: '" << *text << "'\n";
    return std::nullopt;
  }
  return seconds ? std::chrono::milliseconds(std::chrono::seconds(*value))
                 : std::chrono::milliseconds(std::chrono::minutes(*value));
}

std::string DriverDirectory(const std::string& dataDir) {
  std::error_code ec;
  // Appending "" adds a trailing separator and lexically_normal folds "." away. For "." in
  // /home/u/data, "/home/u/data/./" becomes "/home/u/data/".
  return (std::filesystem::absolute(dataDir, ec) / "").lexically_normal().string();
}

void PrintImportSummary(const ImportSummary& summary, const std::string& indexFile, const std::string& driverDir,
                        std::ostream& out) {
  out << "銘柄 " << summary.stocks << ", 日数 " << summary.days;
  // The date range is printed only when at least one day was imported.
  if (summary.days > 0) {
    out << " (" << FormatDateSlashes(summary.firstDate) << " - " << FormatDateSlashes(summary.lastDate) << ")";
  }
  out << ", 除外したコード " << summary.skippedCodes << ", 分割・併合 " << summary.splits << "\n";
  if (summary.fundsLeftOut > 0) {
    out << "ファンド (ETF・ETN・REIT など) " << summary.fundsLeftOut
        << " 銘柄は検索対象と騰落数から外しました (含めるには --include-funds)\n";
  }
  if (summary.oldRows > 0) {
    out << "保存期間 (" << FormatDateSlashes(summary.windowStart) << " から) より古い " << summary.oldRows
        << " 行は無視しました\n";
  }
  for (const PartialDay& day : summary.partialDays) {
    out << "一部だけの日: " << FormatDateSlashes(day.date) << " " << day.stocks << " 銘柄 (前後の日は " << day.usual
        << " 銘柄)\n";
  }
  PrintFilledOpens(summary.filledOpens, out);
  PrintRepeatedNames(summary.repeatedNames, out);
  PrintPriceJumps(summary.priceJumps, out);
  PrintShortHistory(summary, out);
  // A series built from the stocks takes precedence. Otherwise a line appears only when no index
  // file was given; with an index file nothing is printed about 1004.
  if (summary.indexFromStocks) {
    out << "1004: 取り込んだ銘柄の等ウェイト指数\n";
  } else if (indexFile.empty()) {
    out << "1004: 指数ファイルがないため、新しい日は空のままです\n";
  }
  out << "driver: \"" << driverDir << "\"\n";
}

int RunImportCommand(const CliArgs& args, std::ostream& out, std::ostream& err) {
  std::optional<ImportOptions> options = ReadImportOptions(args, err);
  if (!options) return kExitBadArguments;
  // This is false whenever the progress option is given, so the two progress forms never mix. The
  // newline written after the import is only for the redrawn line.
  bool terminal = ::isatty(STDERR_FILENO) == 1 && !args.Has(kProgressOption);
  if (args.Has(kProgressOption)) {
    options->onProgress = [&err](const QuoteProgress& progress) { PrintProgressLine(progress, err); };
  } else if (terminal) {
    options->onProgress = [&err](const QuoteProgress& progress) { ShowProgress(progress, err); };
  }
  // Always set. Each line is flushed so it appears while the import is still blocked waiting for
  // readers.
  options->onWait = [&err](const std::string& line) { err << "kestrova-cli import: " << line << "\n" << std::flush; };
  std::string driverDir = DriverDirectory(options->dataDir);
  ImportSummary summary;
  Status status = ImportQuotes(*options, summary);
  if (terminal) err << "\n";
  // Recorded for both success and failure, together with the status message.
  RecordUpdate(options->dataDir, UpdateKind::kImport, status.ok(), status.message());
  if (!status) {
    err << "kestrova-cli import: " << status.message() << "\n";
    return kExitFailure;
  }
  // The summary goes to out only on success; a failure goes to err with kExitFailure.
  PrintImportSummary(summary, options->inputs.indexFile, driverDir, out);
  return kExitOk;
}

}  // namespace kestrova
