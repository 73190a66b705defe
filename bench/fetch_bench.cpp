// `kestrova-cli fetch` of the last 20 days of the 4000-stock demo market, served in the data
// service's shapes by a server on 127.0.0.1 in this process (pages of 2000 bars, every field the
// service delivers, pacing off), against `kestrova-cli import` of the same rows from the quote files
// that the fetch left in its cache. Both run as whole processes in turns into fresh directories;
// BM_FetchToImportRatio reports the medians of their times and of their ratios ("command" is the
// fetch, which ends with the same import). The server's answers are built once, before the runs.

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>

#include "bench_market.h"
#include "fetching/served_market.h"
#include "importing/name_file.h"
#include "importing/quote_export.h"
#include "importing/quote_files.h"
#include "process_runs.h"

namespace kestrova {
namespace {

namespace fs = std::filesystem;

constexpr int kDays = 20;

class ServedDemo {
 public:
  ServedDemo() : files_(market_.dir() + "served/") {
    fs::create_directories(files_);
    QuoteExportPaths paths{files_ + "quotes.csv", files_ + "names.csv", files_ + "index.csv"};
    QuoteSet quotes;
    ListingHistory listing;
    if (!ExportDailyQuotes(market_.dir(), paths) || !QuoteFileReader(quotes).ReadQuotes(paths.quotes) ||
        !quotes.SortByDate() || !ReadNameFile(paths.names, listing)) {
      std::abort();
    }
    served_.names = listing.LatestNames();
    std::vector<int32_t> dates = quotes.dates();
    first_ = dates[dates.size() - kDays];
    QuoteRows rows;
    for (int code : quotes.codes()) {
      if (!quotes.ReadRows(code, rows)) std::abort();
      for (const DayQuote& quote : rows) {
        if (quote.date() < first_) continue;
        PriceRecord bar = quotes.Bar(quote);
        served_.rows.push_back({quote.date(), code, bar, quotes.Factor(quote)});
      }
    }
    served_.pageSize = 2000;
    server_ = std::make_unique<testing::HttpTestServer>([this](const testing::HttpRequest& request) {
      auto [it, added] = answers_.try_emplace(request.head.substr(0, request.head.find('\r')));
      if (added) it->second = served_.Answer(request);
      return it->second;
    });
    ::setenv("JQUANTS_API_KEY", "bench-0123456789", 1);
    Fetch();  // builds every answer once
  }

  Cost Fetch() const {
    Clear(fetched(), cache());
    std::string from = std::to_string(first_);
    return AsProcess({KESTROVA_CLI_PROGRAM, "fetch", fetched(), "--plan", "premium", "--cache", cache(), "--api-base",
                      server_->base() + testing::kServedBase, "--no-pacing", "--from",
                      from.substr(0, 4) + "-" + from.substr(4, 2) + "-" + from.substr(6)});
  }

  Cost Import() const {
    Clear(imported(), "");
    std::vector<std::string> words = {KESTROVA_CLI_PROGRAM,          "import",  imported(),           "--names",
                                      cache() + "listed_issues.csv", "--index", cache() + "topix.csv"};
    std::vector<std::string> days;
    for (const auto& entry : fs::directory_iterator(cache())) {
      if (entry.path().filename().string().rfind("daily_quotes_", 0) == 0) days.push_back(entry.path().string());
    }
    std::sort(days.begin(), days.end());
    for (const std::string& day : days) words.insert(words.end(), {"--quotes", day});
    return AsProcess(words);
  }

 private:
  static void Clear(const std::string& dir, const std::string& cache) {
    fs::remove_all(dir);
    if (!cache.empty()) fs::remove_all(cache);
  }
  std::string fetched() const { return files_ + "fetched"; }
  std::string imported() const { return files_ + "imported"; }
  std::string cache() const { return files_ + "cache/"; }

  BenchMarket market_{"fetch", 4000};
  std::string files_;
  testing::ServedMarket served_;
  int32_t first_ = 0;
  std::map<std::string, testing::HttpAnswer> answers_;  // by request line
  std::unique_ptr<testing::HttpTestServer> server_;
};

const ServedDemo& Demo() {
  static ServedDemo demo;
  return demo;
}

void BM_FetchToImportRatio(benchmark::State& state) {
  const ServedDemo& demo = Demo();
  MeasureRatio(
      state, [&demo] { return demo.Fetch(); }, [&demo] { return demo.Import(); });
}
BENCHMARK(BM_FetchToImportRatio)->Iterations(10)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace kestrova
