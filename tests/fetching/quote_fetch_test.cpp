#include "fetching/quote_fetch.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>

#include "data/file_io.h"
#include "fetching/quote_cache.h"
#include "fetching/served_market.h"
#include "support/cli_run.h"
#include "support/temp_dir.h"

namespace kestrova {
namespace {

using testing::HttpAnswer;
using testing::HttpRequest;
using testing::HttpTestServer;

constexpr const char* kKey = "kq-0123456789abcdefWXYZ";

// Time that only moves when the client sleeps; every sleep is kept.
struct FakeTime {
  Seconds now{1000};
  std::vector<double> sleeps;
  FetchClock Clock() {
    return {[this] { return now; },
            [this](Seconds wait) {
              sleeps.push_back(wait.count());
              now += wait;
            },
            [] { return 0.5; }};
  }
};

class QuoteFetchTest : public ::testing::Test {
 protected:
  // Three trading days of five stocks, in pages of two bars: three pages a day.
  QuoteFetchTest() : market(testing::SampleServedMarket(5, 20250106, 3)) { market.pageSize = 2; }

  // Serves the market, with `fault` answering first when it returns an answer.
  Status Fetch(std::function<std::optional<HttpAnswer>(const HttpRequest&)> fault = nullptr,
               Plan plan = {"test", 0, 0, 0}) {
    server = std::make_unique<HttpTestServer>([this, fault](const HttpRequest& request) {
      if (fault) {
        if (std::optional<HttpAnswer> answer = fault(request)) return *answer;
      }
      return market.Answer(request);
    });
    FetchOptions options;
    options.dataDir = dir.path() + "market/";
    options.from = from;
    options.plan = plan;
    options.cacheDir = dir.path() + "cache/";
    options.apiBase = server->base() + testing::kServedBase;
    options.key = kKey;
    options.today = 20250301;
    options.limits = limits;
    options.onProgress = [this](const FetchProgress& progress) { reports.push_back(progress); };
    time = FakeTime();
    clock = time.Clock();
    return FetchQuotes(options, clock, result);
  }

  std::vector<HttpRequest> BarRequests() const {
    std::vector<HttpRequest> bars;
    for (const HttpRequest& request : server->requests()) {
      if (request.path.find("/bars/daily") != std::string::npos && request.path.find("topix") == std::string::npos) {
        bars.push_back(request);
      }
    }
    return bars;
  }

  std::string Cached(int32_t date) const {
    return ReadWholeFile(DayQuoteFile(dir.path() + "cache/", date)).value_or("<none>");
  }

  std::vector<std::string> CacheFiles() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path() + "cache/")) {
      names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
  }

  testing::TempDir dir;
  int32_t from = 20250101;
  testing::ServedMarket market;
  std::unique_ptr<HttpTestServer> server;
  FetchLimits limits;
  std::vector<FetchProgress> reports;
  FakeTime time;
  FetchClock clock;
  FetchResult result;
};

TEST_F(QuoteFetchTest, FollowsThePagesOfEveryDayIntoOneQuoteFile) {
  market.rows[6].bar = {};  // 2025-01-07, the second stock: no trade, prices null
  ASSERT_TRUE(Fetch()) << "";
  EXPECT_EQ(result.fetchedDays, 3);
  EXPECT_EQ(result.cachedDays, 0);
  ASSERT_EQ(result.dayFiles.size(), 3u);
  EXPECT_EQ(BarRequests().size(), 9u);
  for (const HttpRequest& request : server->requests()) EXPECT_EQ(request.headers.at("x-api-key"), kKey);
  EXPECT_EQ(BarRequests()[1].query.at("pagination_key"), "next+2/=");
  std::vector<std::string> lines = testing::Split(Cached(20250107));
  ASSERT_EQ(lines.size(), 6u);  // the header and five stocks
  EXPECT_EQ(lines[0], "Date,Code,O,H,L,C,Vo,AdjFactor");
  EXPECT_EQ(lines[1], "2025-01-07,13010,507,510,505.5,507.5,1010,1");
  EXPECT_EQ(lines[2], "2025-01-07,13080,,,,,,1");
  EXPECT_EQ(CacheFiles(), (std::vector<std::string>{"daily_quotes_20250106.csv", "daily_quotes_20250107.csv",
                                                    "daily_quotes_20250108.csv", "listed_issues.csv", "topix.csv"}));
  std::vector<std::string> names = testing::Split(ReadWholeFile(result.namesFile).value());
  EXPECT_EQ(names[0], "Date,Code,CoName,Mkt,S33,S33Nm");  // the listing's date and its sectors' names too
  EXPECT_EQ(names[1], "2026-01-05,13010,銘柄0株式会社,0111,0050,水産・農林業");
  EXPECT_EQ(testing::Split(ReadWholeFile(result.indexFile).value())[0], "Date,O,H,L,C");
}

TEST_F(QuoteFetchTest, AsksNothingOfAHolidayAndStopsAtADayNotServedYet) {
  market.holidays = {20250109};
  market.unserved = {20250110, 20250113};
  ASSERT_TRUE(Fetch());
  std::vector<std::string> asked;
  for (const HttpRequest& request : BarRequests()) asked.push_back(request.query.at("date"));
  EXPECT_EQ(asked, (std::vector<std::string>{"20250106", "20250106", "20250106", "20250107", "20250107", "20250107",
                                             "20250108", "20250108", "20250108", "20250110"}));
  EXPECT_EQ(result.firstMissing, 20250110);
  EXPECT_EQ(result.dayFiles.size(), 3u);
  EXPECT_EQ(Cached(20250110), "<none>");
}

// A 429 or a 5xx is tried again after the server's Retry-After, or after 2^(n-1) seconds stretched by
// the jitter (0.5 here), and the day then arrives whole.
TEST_F(QuoteFetchTest, WaitsAndTriesAgainAfterTooManyRequestsOrAServerError) {
  struct Case {
    const char* name;
    std::vector<HttpAnswer> before;  // answers to the first page of the second day before it is served
    std::vector<double> waits;
  };
  const std::vector<Case> cases = {
      {"429 with Retry-After", {{429, "{}", {{"Retry-After", "7"}}, false}}, {7}},
      {"429 without it", {{429, "{}", {}, false}, {429, "", {}, false}}, {1.5, 3}},
      {"500, then served", {{500, "oops", {}, false}}, {1.5}},
      {"a cut connection", {{200, "{\"data\":[]}", {}, true}}, {1.5}},
  };
  for (const Case& c : cases) {
    std::filesystem::remove_all(dir.path() + "cache/");
    std::size_t failures = 0;
    Status status = Fetch([&](const HttpRequest& request) -> std::optional<HttpAnswer> {
      bool firstPage = request.query.count("date") && request.query.at("date") == "20250107" &&
                       !request.query.count("pagination_key");
      if (firstPage && failures < c.before.size()) return c.before[failures++];
      return std::nullopt;
    });
    ASSERT_TRUE(status) << c.name << ": " << status.message();
    EXPECT_EQ(time.sleeps, c.waits) << c.name;
    EXPECT_EQ(testing::Split(Cached(20250107)).size(), 6u) << c.name;
  }
}

TEST_F(QuoteFetchTest, GivesUpAfterFiveTriesAndCachesNothingOfThatDay) {
  for (bool cut : {false, true}) {
    std::filesystem::remove_all(dir.path() + "cache/");
    Status status = Fetch([cut](const HttpRequest& request) -> std::optional<HttpAnswer> {
      // The second page of the second day never arrives whole.
      if (request.query.count("date") && request.query.at("date") == "20250107" &&
          request.query.count("pagination_key")) {
        return HttpAnswer{cut ? 200 : 503, "{\"data\":[{\"Date\":\"2025-01-07\"}]}", {}, cut};
      }
      return std::nullopt;
    });
    ASSERT_FALSE(status);
    EXPECT_NE(status.message().find("5 回試して諦めました"), std::string::npos) << status.message();
    EXPECT_NE(status.message().find("date=20250107"), std::string::npos) << status.message();
    EXPECT_EQ(time.sleeps, (std::vector<double>{1.5, 3, 6, 12})) << cut;
    EXPECT_EQ(CacheFiles(), std::vector<std::string>{"daily_quotes_20250106.csv"}) << cut;
  }
}

// An answer that stops coming is given up after the stall time and asked for again.
TEST_F(QuoteFetchTest, AStalledAnswerIsGivenUpAndTriedAgain) {
  limits.http.slowWindowSeconds = 1;
  bool stalled = false;
  Status status = Fetch([&](const HttpRequest& request) -> std::optional<HttpAnswer> {
    if (!stalled && request.query.count("date")) {
      stalled = true;
      HttpAnswer nothing;
      nothing.stalled = true;
      return nothing;
    }
    return std::nullopt;
  });
  ASSERT_TRUE(status) << status.message();
  ASSERT_FALSE(time.sleeps.empty());
  EXPECT_EQ(time.sleeps[0], 1.5);
  EXPECT_EQ(result.fetchedDays, 3);
}

TEST_F(QuoteFetchTest, ARefusedKeyOrPlanStopsAtOnce) {
  struct Case {
    int status;
    const char* mentions;
  };
  for (const Case& c : {Case{401, "API キー (…WXYZ) が受け付けられませんでした"}, Case{403, "--plan とキー"}}) {
    std::filesystem::remove_all(dir.path() + "cache/");
    Status status = Fetch([&](const HttpRequest& request) -> std::optional<HttpAnswer> {
      if (request.query.count("date")) return HttpAnswer{c.status, "{\"message\":\"No\\u001b[31m\"}", {}, false};
      return std::nullopt;
    });
    ASSERT_FALSE(status);
    EXPECT_NE(status.message().find(c.mentions), std::string::npos) << status.message();
    EXPECT_NE(status.message().find("「No [31m」"), std::string::npos) << status.message();
    EXPECT_EQ(status.message().find(kKey), std::string::npos);
    EXPECT_EQ(BarRequests().size(), 1u);
    EXPECT_TRUE(time.sleeps.empty());
  }
}

TEST_F(QuoteFetchTest, AnswerThatIsNotTheExpectedJsonStopsWithoutCaching) {
  const std::vector<std::string> bodies = {
      "{\"data\":[{\"Date\":\"2025-01-07\",\"O\":12",
      "<html>busy</html>",
      "{\"data\":{}}",
      "{\"data\":[{\"O\":[1]}]}",
      "{\"rows\":[]}",
      "{\"data\":[]} {}",
  };
  for (const std::string& body : bodies) {
    std::filesystem::remove_all(dir.path() + "cache/");
    Status status = Fetch([&](const HttpRequest& request) -> std::optional<HttpAnswer> {
      if (request.query.count("date") && request.query.at("date") == "20250107")
        return HttpAnswer{200, body, {}, false};
      return std::nullopt;
    });
    ASSERT_FALSE(status) << body;
    EXPECT_NE(status.message().find("/equities/bars/daily?date=20250107: 応答が期待した JSON ではありません"),
              std::string::npos)
        << status.message();
    EXPECT_EQ(CacheFiles(), std::vector<std::string>{"daily_quotes_20250106.csv"}) << body;
  }
}

TEST_F(QuoteFetchTest, ACalendarDayThatIsNoDateStopsTheRun) {
  Status status = Fetch([](const HttpRequest& request) -> std::optional<HttpAnswer> {
    if (request.path.ends_with("/calendar"))
      return HttpAnswer{200, R"({"data":[{"Date":"2025-02-30","HolDiv":"1"}]})", {}, false};
    return std::nullopt;
  });
  ASSERT_FALSE(status);
  EXPECT_NE(status.message().find("/markets/calendar: 取引カレンダーの行が日付と休日区分ではありません: 2025-02-30,1"),
            std::string::npos)
      << status.message();
}

TEST_F(QuoteFetchTest, APageThatNamesItselfAsTheNextStopsTheRun) {
  Status status = Fetch([](const HttpRequest& request) -> std::optional<HttpAnswer> {
    if (request.query.count("pagination_key"))
      return HttpAnswer{200, "{\"data\":[],\"pagination_key\":\"next+2/=\"}", {}, false};
    return std::nullopt;
  });
  ASSERT_FALSE(status);
  EXPECT_NE(status.message().find("同じページを繰り返しています"), std::string::npos) << status.message();
}

TEST_F(QuoteFetchTest, ASecondRunAsksOnlyForTheDaysMissingFromTheCache) {
  ASSERT_FALSE(Fetch([](const HttpRequest& request) -> std::optional<HttpAnswer> {
    if (request.query.count("date") && request.query.at("date") == "20250108") return HttpAnswer{500, "", {}, false};
    return std::nullopt;
  }));
  std::string first = Cached(20250106);
  ASSERT_TRUE(Fetch());
  std::set<std::string> asked;
  for (const HttpRequest& request : BarRequests()) asked.insert(request.query.at("date"));
  EXPECT_EQ(asked, std::set<std::string>{"20250108"});
  EXPECT_EQ(result.cachedDays, 2);
  EXPECT_EQ(result.fetchedDays, 1);
  EXPECT_EQ(result.dayFiles.size(), 3u);
  EXPECT_EQ(Cached(20250106), first);
}

TEST_F(QuoteFetchTest, RequestsKeepToThePlansLimit) {
  ASSERT_TRUE(Fetch(nullptr, {"test", 5, 0, 0}));
  std::size_t requests = server->requests().size();  // in pages of two: the calendar, bars, names, TOPIX
  ASSERT_EQ(requests, 2u + 9u + 3u + 2u);
  EXPECT_EQ(time.sleeps, std::vector<double>(requests - 1, 12.0));
  // The progress line hears of each wait with the days done and left, and of each day done.
  auto Shows = [this](int done, int left, double wait) {
    return std::any_of(reports.begin(), reports.end(), [&](const FetchProgress& p) {
      return p.daysDone == done && p.daysLeft == left && p.wait.count() == wait;
    });
  };
  EXPECT_TRUE(Shows(0, 3, 12.0));
  EXPECT_TRUE(Shows(1, 2, 0));
  EXPECT_TRUE(Shows(2, 1, 12.0));
  EXPECT_TRUE(Shows(3, 0, 0));
  // Each report while the days are asked for names the day asked for then, the days in order; the
  // reports before and after them name none.
  std::vector<int32_t> named;
  for (const FetchProgress& p : reports) {
    if (p.day != 0 && (named.empty() || named.back() != p.day)) named.push_back(p.day);
  }
  EXPECT_EQ(named.size(), 3u);
  EXPECT_TRUE(std::is_sorted(named.begin(), named.end()));
  EXPECT_EQ(reports.back().day, 0);
}

TEST_F(QuoteFetchTest, TheFreePlanAsksForTwoYearsUpToTwelveWeeksAgo) {
  from = 0;
  Status status = Fetch(nullptr, *FindPlan("free"));
  ASSERT_TRUE(status) << status.message();
  EXPECT_EQ(result.lastDate, 20241207);
  EXPECT_EQ(result.firstDate, 20230309);
  EXPECT_TRUE(result.dayFiles.empty());
  EXPECT_EQ(server->requests().front().query.at("from"), "20230309");
}

// One bar of the service's answer for a day, as BarJson writes it with the fields the client keeps.
std::string BarObject(const char* date, const char* code, const char* open) {
  return std::string("{\"Date\":\"") + date + "\",\"Code\":\"" + code + "\",\"O\":" + open +
         ",\"H\":510,\"L\":505,\"C\":507,\"Vo\":1000,\"AdjFactor\":1}";
}

// A day is cached only when the import would take it: an answer for another day, or one the import
// refuses, stops the run and is kept aside under a name that neither the cache nor an import takes.
TEST_F(QuoteFetchTest, AnAnswerTheImportWouldRefuseIsNotCached) {
  struct Case {
    std::string rows;
    const char* says;
  };
  const std::vector<Case> cases = {
      {BarObject("2025-01-06", "13010", "507") + "," + BarObject("2025-01-06", "13080", "507"),
       "2025/01/07 を求めた応答に別の日 2025/01/06 の行があります"},
      {BarObject("2025-01-07", "13010", "507") + "," + BarObject("2025-01-07", "13010", "508"), "にもあります"},
      {BarObject("2025-01-07", "13010", "\"3,050.0\""), "O 列"},
  };
  for (const Case& c : cases) {
    std::filesystem::remove_all(dir.path() + "cache/");
    Status status = Fetch([&](const HttpRequest& request) -> std::optional<HttpAnswer> {
      if (request.query.count("date") && request.query.at("date") == "20250107")
        return HttpAnswer{200, "{\"data\":[" + c.rows + "]}", {}, false};
      return std::nullopt;
    });
    ASSERT_FALSE(status) << c.says;
    EXPECT_NE(status.message().find(c.says), std::string::npos) << status.message();
    EXPECT_NE(status.message().find("date=20250107: " + dir.path() + "cache/daily_quotes_20250107.csv.refused"),
              std::string::npos)
        << status.message();
    EXPECT_EQ(CacheFiles(),
              (std::vector<std::string>{"daily_quotes_20250106.csv", "daily_quotes_20250107.csv.refused"}))
        << c.says;
  }
}

// Whatever the service sends, an answer ends within bounds: a page count, a page size (declared or
// not), a size of all its rows. It stops the run at once, naming the day, and caches nothing of it.
TEST_F(QuoteFetchTest, AnAnswerWithoutEndStopsWithinItsBounds) {
  const std::string row = BarObject("2025-01-06", "13010", "507");
  struct Case {
    const char* name;
    std::function<HttpAnswer(int page)> answer;
    const char* says;
    int requests;
  };
  const std::vector<Case> cases = {
      {"a new page key every time",
       [&](int page) {
         return HttpAnswer{200, "{\"data\":[" + row + "],\"pagination_key\":\"k" + std::to_string(page) + "\"}", {}};
       },
       "date=20250106 (5 ページ目): 応答が 4 ページを超えても終わりません", 4},
      {"an endless body", [&](int) { return HttpAnswer::Endless("{\"data\":[", row + ","); },
       "date=20250106: 応答を受け取れませんでした (応答が上限の 1 MB を超えました)", 1},
      {"a length past the limit",
       [&](int) {
         return HttpAnswer{200, "{\"data\":[]}" + std::string(1 << 21, ' '), {}};
       },
       "date=20250106: 応答を受け取れませんでした (応答が上限の 1 MB を超えました)", 1},
      {"pages whose rows grow past the limit",
       [&](int page) {
         std::string rows = row;
         while (rows.size() < (900 << 10)) rows += "," + row;
         return HttpAnswer{200, "{\"data\":[" + rows + "],\"pagination_key\":\"k" + std::to_string(page) + "\"}", {}};
       },
       "応答の行が上限の 1 MB を超えました", 0},
  };
  limits.mostPages = 4;
  limits.http.largestBody = 1 << 20;
  for (const Case& c : cases) {
    std::filesystem::remove_all(dir.path() + "cache/");
    int pages = 0;
    Status status = Fetch([&](const HttpRequest& request) -> std::optional<HttpAnswer> {
      if (request.query.count("date")) return c.answer(++pages);
      return std::nullopt;
    });
    ASSERT_FALSE(status) << c.name;
    EXPECT_NE(status.message().find(c.says), std::string::npos) << c.name << ": " << status.message();
    if (c.requests > 0) {
      EXPECT_EQ(BarRequests().size(), static_cast<std::size_t>(c.requests)) << c.name;
    }
    EXPECT_TRUE(time.sleeps.empty()) << c.name;
    EXPECT_EQ(CacheFiles(), std::vector<std::string>{}) << c.name;
  }
}

// An answer that comes a byte at a time, below the slowest rate over the window, is given up and
// asked for again.
TEST_F(QuoteFetchTest, ADrippingAnswerIsGivenUpAndTriedAgain) {
  limits.http.slowWindowSeconds = 1;
  bool dripped = false;
  Status status = Fetch([&](const HttpRequest& request) -> std::optional<HttpAnswer> {
    if (dripped || !request.query.count("date")) return std::nullopt;
    dripped = true;
    return HttpAnswer::Endless("", " ", std::chrono::milliseconds(50));
  });
  ASSERT_TRUE(status) << status.message();
  EXPECT_EQ(time.sleeps, std::vector<double>{1.5});
  EXPECT_EQ(result.fetchedDays, 3);
}

// The run's time limit holds against the plan's pauses and the service's waits: no request starts
// and no pause begins that would end past it.
TEST_F(QuoteFetchTest, TheRunStopsAtItsTimeLimit) {
  limits.maxSeconds = 30;
  Status status = Fetch(nullptr, {"test", 5, 0, 0});
  ASSERT_FALSE(status);
  EXPECT_NE(status.message().find("実行時間の上限 (--max-time 30 秒) に達したので止めました"), std::string::npos)
      << status.message();
  EXPECT_EQ(server->requests().size(), 3u);  // at 0, 12 and 24 seconds
  EXPECT_EQ(time.sleeps, (std::vector<double>{12, 12}));

  std::filesystem::remove_all(dir.path() + "cache/");
  status = Fetch([](const HttpRequest& request) -> std::optional<HttpAnswer> {
    if (request.query.count("date")) return HttpAnswer{429, "{}", {{"Retry-After", "40"}}, false};
    return std::nullopt;
  });
  ASSERT_FALSE(status);
  EXPECT_NE(status.message().find("date=20250106: 実行時間の上限"), std::string::npos) << status.message();
  EXPECT_TRUE(time.sleeps.empty());
}

// Names reach the names file without line ends or other control characters, and without the key
// where the service echoes it.
TEST_F(QuoteFetchTest, TextsFromTheServiceAreCleanedBeforeTheyAreWritten) {
  market.names[1301] = std::string("鍵は") + kKey + "です";
  market.names[1308] = "改行\\r\\nと\\u001b[31m色";
  ASSERT_TRUE(Fetch());
  std::vector<std::string> lines = testing::Split(ReadWholeFile(result.namesFile).value());
  EXPECT_EQ(lines[1], "2026-01-05,13010,鍵は…WXYZです,0111,0050,水産・農林業");
  EXPECT_EQ(lines[2], "2026-01-05,13080,改行  と [31m色,0111,0050,水産・農林業");
}

TEST(ApiBase, OnlyHttpsOrThisMachine) {
  for (const char* good :
       {"https://api.jquants.com/v2", "http://127.0.0.1:8080/v2", "http://[::1]:99", "http://localhost/"}) {
    EXPECT_TRUE(CheckApiBase(good)) << good;
  }
  for (const char* bad : {"http://api.jquants.com/v2", "ftp://127.0.0.1/", "https://user:pw@api.jquants.com/",
                          "https://api.jquants.com/v2?x=1", "http://127.0.0.2/", "not a url"}) {
    EXPECT_FALSE(CheckApiBase(bad)) << bad;
  }
}

// The cached days that an import's refusal lays the fault at are moved aside, whatever its words
// say: by the file, or by the day as a whole; a file that the words name alone stays.
TEST(RefusedDays, AreFoundByWhereTheRefusalLaysTheFaultNotByItsWords) {
  testing::TempDir dir;
  const std::vector<int32_t> days = {20250106, 20250107};
  const std::vector<std::string> files = {dir.path() + "daily_quotes_20250106.csv",
                                          dir.path() + "daily_quotes_20250107.csv"};
  struct Case {
    const char* name;
    Status refusal;
    std::vector<std::string> moved;
  };
  const std::vector<Case> cases = {
      {"the second file", Status::Fail("読めない行があります").AtFile(files[1]), {RefusedDayFile(files[1])}},
      {"the first day", Status::Fail("一部だけの日です").OnDay(days[0]), {RefusedDayFile(files[0])}},
      {"a file in the words only", Status::Fail(files[0] + " 2 行目: 読めません"), {}},
      {"the names file", Status::Fail("names").AtFile(dir.path() + "names.csv"), {}},
  };
  for (const Case& c : cases) {
    for (const std::string& file : files) {
      std::filesystem::remove(RefusedDayFile(file));
      ASSERT_TRUE(WriteWholeFile(file, "Date,Code\n"));
    }
    EXPECT_EQ(SetRefusedDaysAside(files, days, c.refusal), c.moved) << c.name;
    for (const std::string& file : files) {
      bool moved = std::find(c.moved.begin(), c.moved.end(), RefusedDayFile(file)) != c.moved.end();
      EXPECT_EQ(std::filesystem::exists(file), !moved) << c.name << ": " << file;
      EXPECT_EQ(std::filesystem::exists(RefusedDayFile(file)), moved) << c.name << ": " << file;
    }
  }
}

}  // namespace
}  // namespace kestrova
