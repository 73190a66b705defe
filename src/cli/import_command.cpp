#include "cli/import_command.h"

#include <unistd.h>

#include <filesystem>

#include "cli/cli.h"
#include "data/formats.h"
#include "importing/quote_import.h"

namespace kestrova {

namespace {

std::optional<ImportOptions> ReadImportOptions(const CliArgs& args, std::ostream& err) {
  if (args.positional.empty() || args.positional[0].empty()) {
    err << "kestrova-cli: import には作成・更新する DIR を指定してください\n";
    return std::nullopt;
  }
  ImportOptions options;
  options.dataDir = args.positional[0];
  options.quoteFiles = args.Values("--quotes");
  options.quoteFiles.insert(options.quoteFiles.end(), args.positional.begin() + 1, args.positional.end());
  if (options.quoteFiles.empty()) {
    err << "kestrova-cli: import には --quotes FILE を 1 つ以上指定してください\n";
    return std::nullopt;
  }
  options.namesFile = args.Value("--names").value_or("");
  options.indexFile = args.Value("--index").value_or("");
  options.force = args.Has("--force");
  options.noWait = args.Has("--no-wait");
  return options;
}

// One line rewritten in place while the quotes are read: files, rows, stocks.
void ShowProgress(const QuoteProgress& progress, std::ostream& err) {
  err << "\r読込中: ファイル " << progress.files << "/" << progress.totalFiles << "  行 " << progress.rows
      << "  銘柄 " << progress.stocks << std::flush;
}

// `driver` names the directory as an absolute path: taken before the import, because an import of
// the working directory itself (`import .`) leaves the process in the old folder, now removed.
void PrintSummary(const ImportSummary& summary, const std::string& indexFile, const std::string& driverDir,
                  std::ostream& out) {
  out << "銘柄 " << summary.stocks << ", 日数 " << summary.days;
  if (summary.days > 0) {
    out << " (" << FormatDateSlashes(summary.firstDate) << " - " << FormatDateSlashes(summary.lastDate) << ")";
  }
  out << ", 除外したコード " << summary.skippedCodes << ", 分割・併合 " << summary.splits << "\n";
  if (summary.oldRows > 0) {
    out << "保存期間 (" << FormatDateSlashes(summary.windowStart) << " から) より古い " << summary.oldRows
        << " 行は無視しました\n";
  }
  if (summary.indexFromStocks) {
    out << "1004: 取り込んだ銘柄の等ウェイト指数\n";
  } else if (indexFile.empty()) {
    out << "1004: 指数ファイルがないため、新しい日は空のままです\n";
  }
  out << "driver: \"" << driverDir << "\"\n";
}

}  // namespace

int RunImportCommand(const CliArgs& args, std::ostream& out, std::ostream& err) {
  std::optional<ImportOptions> options = ReadImportOptions(args, err);
  if (!options) return kExitBadArguments;
  bool terminal = ::isatty(STDERR_FILENO) == 1;
  if (terminal) options->onProgress = [&err](const QuoteProgress& progress) { ShowProgress(progress, err); };
  options->onWait = [&err](const std::string& line) { err << "kestrova-cli import: " << line << "\n" << std::flush; };
  std::error_code ec;
  std::string driverDir = (std::filesystem::absolute(options->dataDir, ec) / "").lexically_normal().string();
  ImportSummary summary;
  Status status = ImportQuotes(*options, summary);
  if (terminal) err << "\n";
  if (!status) {
    err << "kestrova-cli import: " << status.message() << "\n";
    return kExitFailure;
  }
  PrintSummary(summary, options->indexFile, driverDir, out);
  return kExitOk;
}

}  // namespace kestrova
