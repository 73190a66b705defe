#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <optional>
#include <sstream>
#include <thread>

#include "cli/cli.h"
#include "data/directory_lock.h"
#include "data/file_io.h"
#include "data/formats.h"
#include "data/update_record.h"
#include "data/work_steps.h"
#include "fetcher/fetch_command.h"
#include "fetching/quote_cache.h"
#include "fetching/served_market.h"
#include "support/cli_run.h"
#include "support/limited_run.h"
#include "support/temp_dir.h"

namespace kestrova {
namespace {

using testing::CliRun;
using testing::HttpAnswer;
using testing::HttpRequest;
using testing::HttpTestServer;
using testing::RunCommand;

constexpr const char* kKey = "kq-0123456789abcdefWXYZ";

// A program started as a user starts it, with what it printed into files in `folder`.
// A program started afresh (never a fork of this process, whose server threads may hold a lock of the
// allocator at that moment): its exit code, what it printed and its peak memory.
testing::ChildRun RunProgram(const std::string& program, const std::vector<std::string>& args,
                             const std::string& folder) {
  std::string outFile = folder + "program.out", errFile = folder + "program.err";
  posix_spawn_file_actions_t actions;
  ::posix_spawn_file_actions_init(&actions);
  ::posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  ::posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  std::vector<char*> words = {const_cast<char*>(program.c_str())};
  for (const std::string& arg : args) words.push_back(const_cast<char*>(arg.c_str()));
  words.push_back(nullptr);
  pid_t pid = -1;
  int status = -1;
  rusage usage{};
  if (::posix_spawn(&pid, program.c_str(), &actions, nullptr, words.data(), environ) == 0) {
    ::wait4(pid, &status, 0, &usage);
  }
  ::posix_spawn_file_actions_destroy(&actions);
  testing::ChildRun run;
  run.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  run.out = ReadWholeFile(outFile).value_or("");
  run.err = ReadWholeFile(errFile).value_or("");
  run.peakKilobytes = usage.ru_maxrss;
  return run;
}

class FetchCommandTest : public ::testing::Test {
 protected:
  FetchCommandTest()
      : market(testing::SampleServedMarket(12, 20250106, 130)), server([this](const HttpRequest& r) {
          rlimit core{};
          ::getrlimit(RLIMIT_CORE, &core);
          dumpableSeen = ::prctl(PR_GET_DUMPABLE);
          coreLimitSeen = static_cast<long>(core.rlim_cur);
          if (fault) {
            if (std::optional<HttpAnswer> answer = fault(r)) return *answer;
          }
          if (r.query.count("date") && refuse) return testing::HttpAnswer{401, "{}", {}, false};
          if (r.path.ends_with("/topix") && refuseTopix) return testing::HttpAnswer{403, "{}", {}, false};
          return market.Answer(r);
        }) {}

  std::vector<std::string> Args(const std::vector<std::string>& extra) const {
    std::vector<std::string> args = {
        "fetch",      dir.path() + "market", "--plan",     "premium",
        "--cache",    dir.path() + "cache",  "--api-base", server.base() + testing::kServedBase,
        "--no-pacing"};
    args.insert(args.end(), extra.begin(), extra.end());
    return args;
  }

  CliRun Fetch(const std::vector<std::string>& extra = {}) {
    CliRun run = RunCommand(Args(extra), RunFetchCommand);
    EXPECT_EQ(run.out.find(kKey), std::string::npos);
    EXPECT_EQ(run.err.find(kKey), std::string::npos);
    return run;
  }

  std::size_t BarRequests() const {
    std::size_t count = 0;
    for (const HttpRequest& request : server.requests()) count += request.query.count("date");
    return count;
  }

  std::size_t RequestsFor(int32_t day) const {
    std::size_t count = 0;
    for (const HttpRequest& request : server.requests()) {
      count += request.query.count("date") && request.query.at("date") == std::to_string(day);
    }
    return count;
  }

  std::string CachedDay(int32_t day) const { return DayQuoteFile(dir.path() + "cache/", day); }

  testing::TempDir dir;
  testing::ScopedEnv key{"JQUANTS_API_KEY", kKey};
  testing::ServedMarket market;
  bool refuse = false, refuseTopix = false;
  std::function<std::optional<HttpAnswer>(const HttpRequest&)> fault;  // answers first when it answers
  std::atomic<int> dumpableSeen = -1;                                  // at the last request
  std::atomic<long> coreLimitSeen = -1;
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

// --progress prints a line a day for the program that shows the fetch; the record beside the
// directory tells how each run ended, a failed one with its message and the day the folder still ends on.
TEST_F(FetchCommandTest, PrintsItsStepsAndRecordsHowItEndedBesideTheDirectory) {
  CliRun run = Fetch({kProgressOption});
  ASSERT_EQ(run.code, 0) << run.err;
  std::vector<std::string> lines = testing::Split(run.err);
  ASSERT_GE(lines.size(), 2u);
  EXPECT_EQ(lines[0], FormatFetchStep(0, 130, 0, market.Dates().front()));
  EXPECT_NE(std::find(lines.begin(), lines.end(), FormatFetchStep(129, 1, 0, market.Dates().back())), lines.end())
      << run.err;
  EXPECT_NE(std::find(lines.begin(), lines.end(), FormatFetchStep(130, 0, 0, 0)), lines.end()) << run.err;
  std::optional<UpdateRecord> record = ReadUpdateRecord(dir.path() + "market");
  ASSERT_TRUE(record);
  EXPECT_EQ(record->kind, UpdateKind::kFetch);
  EXPECT_TRUE(record->ok);
  EXPECT_EQ(record->lastDay, market.Dates().back());

  testing::ScopedEnv noKey{"JQUANTS_API_KEY", nullptr};
  testing::ScopedEnv config{"XDG_CONFIG_HOME", (dir.path() + "config").c_str()};
  EXPECT_EQ(Fetch().code, kExitFailure);
  record = ReadUpdateRecord(dir.path() + "market");
  ASSERT_TRUE(record);
  EXPECT_FALSE(record->ok);
  EXPECT_EQ(record->message.rfind("API キーがありません", 0), 0u) << record->message;
  EXPECT_EQ(record->lastDay, market.Dates().back());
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

TEST_F(FetchCommandTest, AKeyTheServiceEchoesIsMasked) {
  fault = [](const HttpRequest& r) -> std::optional<HttpAnswer> {
    if (!r.query.count("date")) return std::nullopt;
    return HttpAnswer{401, std::string("{\"message\":\"Invalid key: ") + kKey + "\"}", {}, false};
  };
  CliRun run = Fetch();  // which finds the key in neither output
  EXPECT_EQ(run.code, kExitFailure);
  EXPECT_NE(run.err.find("「Invalid key: …WXYZ」"), std::string::npos) << run.err;
}

// The process leaves no core file while the key is in its memory, and is as it was afterwards.
TEST_F(FetchCommandTest, NoCoreDumpWhileTheKeyIsInMemory) {
  int dumpable = ::prctl(PR_GET_DUMPABLE);
  rlimit before{};
  ::getrlimit(RLIMIT_CORE, &before);
  refuse = true;
  EXPECT_EQ(Fetch().code, kExitFailure);
  EXPECT_EQ(dumpableSeen, 0);
  EXPECT_EQ(coreLimitSeen, 0);
  rlimit after{};
  ::getrlimit(RLIMIT_CORE, &after);
  EXPECT_EQ(::prctl(PR_GET_DUMPABLE), dumpable);
  EXPECT_EQ(after.rlim_cur, before.rlim_cur);
}

// Names whose text would break the names file (a line end) are cleaned, and the import takes them.
TEST_F(FetchCommandTest, NamesWithLineEndsAreImported) {
  market.names[1301] = "改行\\r\\nのある名前";
  market.names[1308] = "\\n";
  CliRun run = Fetch();
  EXPECT_EQ(run.code, 0) << run.err;
}

// A service that answers a new day with the day before's rows leaves the directory and the cache as
// they were, and says so.
TEST_F(FetchCommandTest, ADayServedWithAnotherDaysRowsIsNeitherImportedNorCached) {
  std::vector<testing::QuoteRow> all = market.rows;
  market.rows.resize(all.size() - 12);
  ASSERT_EQ(Fetch().code, 0);
  std::map<std::string, std::string> before = testing::Snapshot(dir.path() + "market");
  int32_t last = all.back().date, previous = market.rows.back().date;
  market.unserved = {last};
  fault = [&](const HttpRequest& r) -> std::optional<HttpAnswer> {
    if (!r.query.count("date") || r.query.at("date") != std::to_string(last)) return std::nullopt;
    HttpRequest earlier = r;
    earlier.query["date"] = std::to_string(previous);
    return market.Answer(earlier);
  };
  CliRun run = Fetch();
  EXPECT_EQ(run.code, kExitFailure);
  EXPECT_NE(run.err.find(FormatDateSlashes(last) + " を求めた応答に別の日 " + FormatDateSlashes(previous)),
            std::string::npos)
      << run.err;
  EXPECT_FALSE(std::filesystem::exists(CachedDay(last)));
  EXPECT_EQ(testing::Snapshot(dir.path() + "market"), before);
}

// A day in the cache that the import refuses is moved aside, named, and asked for again next time.
TEST_F(FetchCommandTest, ACachedDayTheImportRefusesIsSetAsideAndAskedAgain) {
  int32_t day = market.Dates()[5];
  std::vector<testing::QuoteRow> rows = testing::RowsBetween(market.rows, day, day);
  std::vector<std::string> lines = testing::Split(testing::QuotesCsv(rows, testing::QuoteForm::kVersion2));
  auto WithField = [&](std::size_t field, const std::string& value) {
    std::vector<std::string> fields = testing::Split(lines[1], ',');
    fields[field] = value;
    std::string text = lines[0] + "\n";
    for (std::size_t i = 0; i < fields.size(); ++i) text += (i ? "," : "") + fields[i];
    for (std::size_t i = 2; i < lines.size(); ++i) text += "\n" + lines[i];
    return text;
  };
  std::string digits = std::to_string(day);
  struct Case {
    const char* name;
    std::string text;
  };
  const std::vector<Case> cases = {
      {"a row twice", testing::QuotesCsv(rows, testing::QuoteForm::kVersion2) + lines[1] + "\n"},
      {"a price with a thousands separator", WithField(2, "\"3,050.0\"")},
      {"a date with slashes", WithField(0, digits.substr(0, 4) + "/" + digits.substr(4, 2) + "/" + digits.substr(6))},
      {"one stock of twelve", testing::QuotesCsv({rows[0]}, testing::QuoteForm::kVersion2)},
  };
  for (const Case& c : cases) {
    std::filesystem::remove_all(dir.path() + "cache");
    std::filesystem::remove_all(dir.path() + "market");
    testing::WriteText(CachedDay(day), c.text);
    std::size_t asked = RequestsFor(day);
    CliRun first = Fetch();
    EXPECT_EQ(first.code, kExitFailure) << c.name;
    EXPECT_NE(first.err.find("脇へ移しました (次の実行で取得し直します): " + RefusedDayFile(CachedDay(day))),
              std::string::npos)
        << c.name << ": " << first.err;
    EXPECT_EQ(RequestsFor(day), asked) << c.name;
    EXPECT_FALSE(std::filesystem::exists(CachedDay(day))) << c.name;
    CliRun second = Fetch();
    EXPECT_EQ(second.code, 0) << c.name << ": " << second.err;
    EXPECT_EQ(RequestsFor(day), asked + 1) << c.name;
  }
}

// Whatever the service sends, the run ends with exit 1 and its memory stays bounded.
TEST_F(FetchCommandTest, EndlessPagesOrAnEndlessBodyEndInBoundedMemory) {
  std::string row = "{\"Date\":\"2025-01-06\",\"Code\":\"13010\",\"O\":507,\"H\":510,\"L\":505,\"C\":507,\"Vo\":1000}";
  struct Case {
    const char* name;
    std::function<HttpAnswer(int)> answer;
    const char* says;
  };
  const std::vector<Case> cases = {
      {"a new page key every time",
       [&](int page) {
         return HttpAnswer{200, "{\"data\":[" + row + "],\"pagination_key\":\"k" + std::to_string(page) + "\"}", {}};
       },
       "date=20250106 (101 ページ目): 応答が 100 ページを超えても終わりません"},
      {"an endless body", [&](int) { return HttpAnswer::Endless("{\"data\":[", row + ","); },
       "date=20250106: 応答を受け取れませんでした (応答が上限の 32 MB を超えました)"},
  };
  for (const Case& c : cases) {
    std::atomic<int> pages = 0;
    fault = [&](const HttpRequest& r) -> std::optional<HttpAnswer> {
      if (r.query.count("date")) return c.answer(++pages);
      return std::nullopt;
    };
    testing::ChildRun run = RunProgram(KESTROVA_CLI_PROGRAM, Args({}), dir.path());
    EXPECT_EQ(run.code, kExitFailure) << c.name;
    EXPECT_NE(run.err.find(c.says), std::string::npos) << c.name << ": " << run.err;
    EXPECT_LT(run.peakKilobytes, 256 << 10) << c.name;
    EXPECT_FALSE(std::filesystem::exists(CachedDay(20250106))) << c.name;
  }
}

// What a command writes to its error stream, for a test to wait on while another thread writes it.
class WatchedText : public std::streambuf {
 public:
  void WaitFor(const std::string& part) {
    std::unique_lock<std::mutex> lock(mutex_);
    written_.wait(lock, [&] { return text_.find(part) != std::string::npos; });
  }
  std::string text() {
    std::lock_guard<std::mutex> lock(mutex_);
    return text_;
  }

 protected:
  int overflow(int c) override {
    if (c != traits_type::eof()) {
      char one = static_cast<char>(c);
      xsputn(&one, 1);
    }
    return c;
  }
  std::streamsize xsputn(const char* bytes, std::streamsize count) override {
    std::lock_guard<std::mutex> lock(mutex_);
    text_.append(bytes, static_cast<std::size_t>(count));
    written_.notify_all();
    return count;
  }

 private:
  std::mutex mutex_;
  std::condition_variable written_;
  std::string text_;
};

// While one fetch holds the cache, a second one waits for it, or with --no-wait ends at once.
TEST_F(FetchCommandTest, ASecondFetchOfTheSameCacheWaitsOrWithNoWaitEndsAtOnce) {
  std::optional<DirectoryLock> first;
  ASSERT_TRUE(LockQuoteCache(dir.path() + "cache/", true, nullptr, first));
  CliRun run = Fetch({"--no-wait"});
  EXPECT_EQ(run.code, kExitFailure);
  EXPECT_NE(run.err.find("同じキャッシュを別の fetch が使っています"), std::string::npos) << run.err;

  WatchedText errText;
  std::ostream err(&errText);
  std::ostringstream out;
  int code = -1;
  std::thread second([&] { code = RunCli(Args({}), out, err, RunFetchCommand); });
  errText.WaitFor("同じキャッシュを使う別の fetch が終わるのを待っています");
  EXPECT_EQ(server.requests().size(), 0u);
  first.reset();
  second.join();
  EXPECT_EQ(code, kExitOk) << errText.text();
}

// The import of the fetched days waits for a search that holds the directory no longer than
// --wait-timeout, as an import does; the fetched days stay cached for the next run.
TEST_F(FetchCommandTest, AReaderKeepsTheFetchsImportWaitingNoLongerThanAllowed) {
  std::vector<testing::QuoteRow> all = market.rows;
  market.rows.resize(all.size() - 2 * 12);
  ASSERT_EQ(Fetch().code, kExitOk);
  market.rows = all;
  const std::string folder = dir.path() + "market/";
  // The read lock is the lock file's own (an open file description's), so a reader in this process
  // holds the directory against the import as a search in another process would.
  std::optional<DirectoryLock> reading;
  LockForReading(folder, reading, [] {});
  const auto before = testing::Snapshot(folder);
  CliRun run = Fetch({"--wait-timeout", "1s"});
  EXPECT_EQ(run.code, kExitFailure);
  EXPECT_NE(run.err.find("検索などの読み込みが終わらないため置き換えられません"), std::string::npos) << run.err;
  EXPECT_EQ(testing::Snapshot(folder), before);
  reading.reset();
  CliRun next = Fetch();
  ASSERT_EQ(next.code, kExitOk) << next.err;
  EXPECT_NE(next.out.find("取得 0 日, キャッシュから 2 日"), std::string::npos) << next.out;
}

// kestrova-cli itself links no HTTP or TLS library: it hands the fetch to the fetch program, which
// builds the directory as the fetch in this process does.
TEST_F(FetchCommandTest, KestrovaCliHandsTheFetchToTheFetchProgram) {
  testing::ChildRun run = RunProgram(KESTROVA_CLI_PROGRAM, Args({}), dir.path());
  ASSERT_EQ(run.code, kExitOk) << run.err;
  EXPECT_NE(run.out.find("取得 130 日, キャッシュから 0 日"), std::string::npos) << run.out;
  EXPECT_EQ(run.err.find(kKey), std::string::npos);
  CliRun again = Fetch();
  EXPECT_NE(again.out.find("新しい取引日はありません"), std::string::npos) << again.out;
}

TEST_F(FetchCommandTest, KestrovaCliWithoutTheFetchProgramSaysWhereItLooked) {
  std::filesystem::create_directories(dir.path() + "bin");
  std::string program = dir.path() + "bin/kestrova-cli";
  std::filesystem::copy_file(KESTROVA_CLI_PROGRAM, program);
  testing::ChildRun run = RunProgram(program, Args({}), dir.path());
  EXPECT_EQ(run.code, kExitFailure);
  EXPECT_NE(run.err.find("取得のプログラムを起動できません: " + dir.path() + "libexec/kestrova/kestrova-fetch"),
            std::string::npos)
      << run.err;
  EXPECT_TRUE(server.requests().empty());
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
      {{"fetch", "d", "--max-time", "0"}, "--max-time"},
      {{"fetch", "d", "--wait-timeout", "soon"}, "--wait-timeout"},
  };
  for (const Case& c : cases) {
    CliRun run = RunCommand(c.args, RunFetchCommand);
    EXPECT_EQ(run.code, kExitBadArguments) << c.mentions;
    EXPECT_NE(run.err.find(c.mentions), std::string::npos) << run.err;
  }
}

}  // namespace
}  // namespace kestrova
