#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "cli/cli.h"
#include "fetching/served_market.h"
#include "support/cli_run.h"
#include "support/temp_dir.h"

namespace kestrova {
namespace {

using testing::CliRun;
using testing::HttpRequest;
using testing::HttpTestServer;
using testing::RunCommand;

constexpr const char* kKey = "kq-0123456789abcdefWXYZ";

class FetchCommandTest : public ::testing::Test {
 protected:
  FetchCommandTest()
      : market(testing::SampleServedMarket(12, 20250106, 130)), server([this](const HttpRequest& r) {
          if (r.query.count("date") && refuse) return testing::HttpAnswer{401, "{}", {}, false};
          if (r.path.ends_with("/topix") && refuseTopix) return testing::HttpAnswer{403, "{}", {}, false};
          return market.Answer(r);
        }) {}

  CliRun Fetch(const std::vector<std::string>& extra = {}) {
    std::vector<std::string> args = {
        "fetch",      dir.path() + "market", "--plan",     "premium",
        "--cache",    dir.path() + "cache",  "--api-base", server.base() + testing::kServedBase,
        "--no-pacing"};
    args.insert(args.end(), extra.begin(), extra.end());
    CliRun run = RunCommand(args);
    EXPECT_EQ(run.out.find(kKey), std::string::npos);
    EXPECT_EQ(run.err.find(kKey), std::string::npos);
    return run;
  }

  std::size_t BarRequests() const {
    std::size_t count = 0;
    for (const HttpRequest& request : server.requests()) count += request.query.count("date");
    return count;
  }

  testing::TempDir dir;
  testing::ScopedEnv key{"JQUANTS_API_KEY", kKey};
  testing::ServedMarket market;
  bool refuse = false, refuseTopix = false;
  HttpTestServer server;
};

// The first run builds the directory; the next evening's run asks only for the new days. The result
// is the directory that importing the same rows from quote files builds, and a search on it finds
// the same stocks.
TEST_F(FetchCommandTest, BuildsAndUpdatesTheDirectoryAsImportingTheSameQuotesDoes) {
  std::vector<testing::QuoteRow> all = market.rows;
  market.rows.resize(all.size() - 2 * 12);
  CliRun first = Fetch();
  ASSERT_EQ(first.code, 0) << first.err;
  EXPECT_NE(first.out.find("取得 128 日, キャッシュから 0 日"), std::string::npos) << first.out;
  market.rows = all;
  std::size_t asked = BarRequests();
  CliRun second = Fetch();
  ASSERT_EQ(second.code, 0) << second.err;
  EXPECT_NE(second.out.find("取得 2 日, キャッシュから 0 日"), std::string::npos) << second.out;
  EXPECT_EQ(BarRequests() - asked, 2u);

  std::string quotes = dir.path() + "files/quotes.csv", names = dir.path() + "files/names.csv",
              index = dir.path() + "files/topix.csv";
  market.WriteFiles(quotes, names, index);
  CliRun imported = testing::Import(dir.path() + "imported", {quotes}, {"--names", names, "--index", index});
  ASSERT_EQ(imported.code, 0) << imported.err;
  EXPECT_EQ(testing::DifferentFiles(dir.path() + "market", dir.path() + "imported"), std::vector<std::string>{});
  CliRun fetchedSearch = RunCommand({"screen", "--slot", "290", "--data-dir", dir.path() + "market/"});
  CliRun importedSearch = RunCommand({"screen", "--slot", "290", "--data-dir", dir.path() + "imported/"});
  EXPECT_EQ(fetchedSearch.code, importedSearch.code) << fetchedSearch.err;
  EXPECT_EQ(fetchedSearch.out, importedSearch.out);

  CliRun third = Fetch();
  ASSERT_EQ(third.code, 0) << third.err;
  EXPECT_NE(third.out.find("新しい取引日はありません"), std::string::npos) << third.out;
}

// A plan that does not serve TOPIX still fetches the stocks; the import builds series 1004 from them.
TEST_F(FetchCommandTest, WithoutTopixInThePlanSeries1004ComesFromTheStocks) {
  refuseTopix = true;
  CliRun run = Fetch();
  ASSERT_EQ(run.code, 0) << run.err;
  EXPECT_NE(run.out.find("TOPIX はご契約のプランでは取得できません"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("1004: 取り込んだ銘柄の等ウェイト指数"), std::string::npos) << run.out;
}

TEST_F(FetchCommandTest, ARefusedKeyShowsOnlyItsLastFourCharacters) {
  refuse = true;
  CliRun run = Fetch();
  EXPECT_EQ(run.code, kExitFailure);
  EXPECT_NE(run.err.find("…WXYZ"), std::string::npos) << run.err;
  EXPECT_FALSE(std::filesystem::exists(dir.path() + "market"));
}

TEST_F(FetchCommandTest, AKeyFileOthersCanReadIsRefused) {
  testing::ScopedEnv noKey("JQUANTS_API_KEY", nullptr);
  testing::ScopedEnv config("XDG_CONFIG_HOME", (dir.path() + "config").c_str());
  std::string path = dir.path() + "config/kestrova/jquants-api-key";
  testing::WriteText(path, kKey);
  ASSERT_EQ(::chmod(path.c_str(), 0644), 0);
  CliRun run = Fetch();
  EXPECT_EQ(run.code, kExitFailure);
  EXPECT_NE(run.err.find("chmod 600 " + path), std::string::npos) << run.err;
  EXPECT_EQ(server.requests().size(), 0u);
  ASSERT_EQ(::chmod(path.c_str(), 0600), 0);
  EXPECT_EQ(Fetch().code, 0);
}

TEST_F(FetchCommandTest, BadArgumentsExitWithTwo) {
  struct Case {
    std::vector<std::string> args;
    const char* mentions;
  };
  const std::vector<Case> cases = {
      {{"fetch", "--plan", "free"}, "DIR"},
      {{"fetch", "d", "--plan", "gold"}, "gold"},
      {{"fetch", "d", "--from", "2025-13-01"}, "2025-13-01"},
      {{"fetch", "d", "--api-base", "http://example.com/v2"}, "https://"},
      {{"fetch", "d", "--no-pacing"}, "--no-pacing"},
      {{"fetch", "d", "--key", "abc"}, "--key"},
  };
  for (const Case& c : cases) {
    CliRun run = RunCommand(c.args);
    EXPECT_EQ(run.code, kExitBadArguments) << c.mentions;
    EXPECT_NE(run.err.find(c.mentions), std::string::npos) << run.err;
  }
}

}  // namespace
}  // namespace kestrova
