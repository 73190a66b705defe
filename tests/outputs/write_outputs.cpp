// Writes what every command prints and every file it writes, for two markets, into OUT_DIR, so that
// a change of the code can be shown to leave every output as it was:
//   write_outputs OUT_DIR
// The markets: the 4000-stock demo market, and a seven-year quote history of its stocks (its 300
// daily bars repeated over the trading days of seven years) imported whole and then rolled forward
// by its last day, as an evening update does. OUT_DIR/out/ receives a file for each command's
// output and a copy of each directory; OUT_DIR/work/ holds the markets. Commands run with OUT_DIR as
// their working directory, where the fund hand-over files are written.

#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "data/data_writer.h"
#include "data/stock_table.h"
#include "data/text_items.h"
#include "data/workspace.h"
#include "importing/quote_export.h"
#include "market/trading_calendar.h"
#include "support/cli_run.h"

namespace fs = std::filesystem;

namespace kestrova {
namespace {

class Outputs {
 public:
  explicit Outputs(const fs::path& root) : root_(root.string()), out_(root / "out"), work_(root / "work") {
    fs::remove_all(root);
    fs::create_directories(out_);
    fs::create_directories(work_);
    fs::current_path(root);
  }

  std::string Work(const std::string& name) const { return (work_ / name).string() + "/"; }

  // Runs a command and keeps its exit code, output and errors under `name`, with OUT_DIR named "ROOT".
  void Run(const std::string& name, const std::vector<std::string>& args) {
    testing::CliRun run = testing::RunCommand(args);
    std::ofstream(out_ / (name + ".txt"), std::ios::binary) << "exit " << run.code << "\n--- out\n"
                                                            << WithoutRoot(run.out) << "--- err\n"
                                                            << WithoutRoot(run.err);
  }

  // Keeps a copy of a directory, or of a file, under `name`.
  void Keep(const std::string& name, const fs::path& from) const {
    fs::copy(from, out_ / name, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
  }

 private:
  std::string WithoutRoot(std::string text) const {
    for (std::size_t at = 0; (at = text.find(root_, at)) != std::string::npos;) text.replace(at, root_.size(), "ROOT");
    return text;
  }

  std::string root_;
  fs::path out_, work_;
};

void WriteDemoOutputs(Outputs& outputs) {
  std::string demo = outputs.Work("demo");
  outputs.Run("demo-data", {"demo-data", demo, "--stocks", "4000", "--last-date", "20261211"});
  for (std::string frame : {"daily", "weekly", "monthly"}) {
    outputs.Run("breadth-" + frame, {"breadth", "--timeframe", frame, "--data-dir", demo});
    for (std::string code : {"1004", "1014", "1303", "7203"}) {
      outputs.Run("series-" + code + "-" + frame,
                  {"series", code, "--timeframe", frame, "--indicators", "--data-dir", demo});
    }
  }
  for (std::string slot : {"120", "200", "250", "299"}) {
    outputs.Run("screen-" + slot, {"screen", "--slot", slot, "--data-dir", demo});
    outputs.Run("results-" + slot, {"results", "--data-dir", demo});
    outputs.Keep("Kestrova-" + slot + ".csv", demo + "Kestrova.csv");
  }
  outputs.Run("screen-judge-only", {"screen", "--slot", "250", "--judge-only", "--data-dir", demo});
  outputs.Run("fund", {"fund", "3", "5", "--data-dir", demo});
  outputs.Keep("INPTMP3", "INPTMP3");
  outputs.Run("study-table", {"study", "--data-dir", demo});
  outputs.Run("study-csv", {"study", "--format", "csv", "--data-dir", demo});
  outputs.Run("study-levels", {"study", "--from", "150", "--to", "280", "--oversold", "5,20,40", "--data-dir", demo});
}

// The demo's stocks with a name, repeated over seven years of trading days: the history, and its
// last day apart.
void WriteHistoryQuotes(const std::string& demo, const std::string& history, const std::string& lastDay) {
  std::vector<std::pair<int, std::vector<PriceRecord>>> stocks;
  StockTableReader table;
  NameBook names;
  if (!table.Open(demo)) std::abort();
  while (!table.AtEnd()) {
    float code = table.NextCode();
    std::string name;
    if (code >= 1301 && names.Lookup(demo, code, name)) {
      stocks.emplace_back(static_cast<int>(code), ReadPriceRecords(demo, kDaily, static_cast<int>(code)));
    }
  }
  std::vector<int32_t> days = TradingDaysBetween(20191211, 20261211);
  std::ofstream all(history, std::ios::binary), last(lastDay, std::ios::binary);
  all << "Date,Code,O,H,L,C,Vo,AdjFactor\r\n";
  last << "Date,Code,O,H,L,C,Vo,AdjFactor\r\n";
  for (std::size_t i = 0; i < days.size(); ++i) {
    std::ofstream& out = i + 1 < days.size() ? all : last;
    for (const auto& [code, bars] : stocks) out << QuoteCsvRow(days[i], code, bars[i % 300]);
  }
}

void WriteHistoryOutputs(Outputs& outputs) {
  std::string demo = outputs.Work("demo");
  std::string history = outputs.Work("history.csv"), lastDay = outputs.Work("last-day.csv");
  history.pop_back();
  lastDay.pop_back();
  WriteHistoryQuotes(demo, history, lastDay);

  std::string market = outputs.Work("market");
  outputs.Run("import-history", {"import", market, "--quotes", history});
  outputs.Keep("import-history", market);
  outputs.Run("import-evening", {"import", market, "--quotes", lastDay});
  outputs.Keep("import-evening", market);
  outputs.Run("screen-imported", {"screen", "--slot", "280", "--data-dir", market});

  QuoteExportPaths paths{outputs.Work("export-quotes.csv"), outputs.Work("export-names.csv"),
                         outputs.Work("export-index.csv")};
  for (std::string* path : {&paths.quotes, &paths.names, &paths.index}) path->pop_back();
  if (!ExportDailyQuotes(demo, paths)) std::abort();
  std::string exported = outputs.Work("exported");
  outputs.Run("import-exported",
              {"import", exported, "--quotes", paths.quotes, "--names", paths.names, "--index", paths.index});
  outputs.Keep("import-exported", exported);

  std::string years = outputs.Work("years");
  fs::create_directories(years);
  outputs.Run("study-history-table",
              {"study", "--history", "--quotes", history, "--quotes", lastDay, "--data-dir", years});
  outputs.Keep("KestrovaHistory.csv", years + "KestrovaHistory.csv");
  outputs.Run("study-history-csv", {"study", "--history", "--quotes", history, "--quotes", lastDay, "--format", "csv",
                                    "--from", "2021-03-01", "--to", "2025-06-30", "--oversold", "15,20"});
}

}  // namespace
}  // namespace kestrova

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: write_outputs OUT_DIR\n";
    return 2;
  }
  kestrova::Outputs outputs(fs::absolute(argv[1]));
  kestrova::WriteDemoOutputs(outputs);
  kestrova::WriteHistoryOutputs(outputs);
  return 0;
}
