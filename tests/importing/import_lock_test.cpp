// Imports and readers of one data directory at the same time: one import runs at a time and the
// other waits or is refused; a search sees the directory as it was before an import or after it,
// never some files of each.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/inotify.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <iostream>
#include <set>
#include <sstream>

#include "cli/cli.h"
#include "data/directory_lock.h"
#include "importing/quote_fixture.h"
#include "support/limited_run.h"
#include "support/temp_dir.h"

namespace kestrova {
namespace {

using testing::QuoteForm;
using testing::QuoteRow;

constexpr int kSearchDay = 120;

class ImportLock : public ::testing::Test {
 protected:
  void SetUp() override {
    dates_ = testing::Weekdays(20240102, 130);
    std::vector<int> codes;
    for (int code = 1301; code < 1341; ++code) codes.push_back(code);
    const std::vector<QuoteRow> rows = testing::SampleMarket(codes, dates_);
    // The same days again, with a fall over the 20 days before the search day that makes stocks
    // pass: importing it replaces every day.
    std::vector<QuoteRow> moved = rows;
    for (QuoteRow& row : moved) {
      int day = static_cast<int>(std::find(dates_.begin(), dates_.end(), row.date) - dates_.begin());
      float fall = 1.0f - 0.02f * static_cast<float>(std::clamp(day - 100, 0, 20));
      row.bar.open *= fall, row.bar.high *= fall, row.bar.low *= fall, row.bar.close *= fall;
      if (day == kSearchDay) row.bar.open = row.bar.low;
    }
    const std::vector<QuoteRow> next = testing::SampleMarket(codes, testing::Weekdays(20240702, 1));
    testing::WriteText(file("old.csv"), testing::QuotesCsv(rows, QuoteForm::kVersion2));
    testing::WriteText(file("moved.csv"), testing::QuotesCsv(moved, QuoteForm::kVersion2));
    testing::WriteText(file("next.csv"), testing::QuotesCsv(next, QuoteForm::kVersion2));
  }

  std::string file(const std::string& name) const { return temp_.path() + name; }
  // A directory built from old.csv, then from each of `later` in turn.
  std::string Built(const std::string& name, const std::vector<std::string>& later) const {
    std::string dir = file(name) + "/";
    EXPECT_EQ(testing::Import(dir, {file("old.csv")}).code, kExitOk);
    for (const std::string& quotes : later) EXPECT_EQ(testing::Import(dir, {file(quotes)}).code, kExitOk);
    return dir;
  }

  testing::TempDir temp_;
  std::vector<int32_t> dates_;
};

// The children take locks of their own: a lock that this process held when it started a child would
// be the child's too. Each step waits for what a child prints, never for a time.

TEST_F(ImportLock, TwoImportsAtOnceRunOneAfterTheOtherOrTheSecondIsRefused) {
  for (const auto& [first, second] : {std::pair{"next.csv", "moved.csv"}, {"moved.csv", "next.csv"}}) {
    for (bool noWait : {false, true}) {
      SCOPED_TRACE(std::string(first) + " then " + second + (noWait ? " --no-wait" : ""));
      const std::string dir = Built("data", {});
      // A search holds the directory until the test lets it go, so the first import waits for it
      // before the exchange, holding the writer's lock meanwhile.
      testing::ChildGate searchDone;
      testing::CliChild search([&dir, &searchDone](std::ostream&, std::ostream& err) {
        std::optional<DirectoryLock> reading;
        LockForReading(dir, reading, [] {});
        err << "reading\n";
        searchDone.Wait();
        return 0;
      });
      EXPECT_TRUE(search.AwaitErr("reading\n"));
      testing::CliChild one({"import", dir, "--quotes", file(first)});
      EXPECT_TRUE(one.AwaitErr("検索などの読み込みが終わるのを待っています"));
      std::vector<std::string> secondArgs = {"import", dir, "--quotes", file(second)};
      if (noWait) secondArgs.push_back("--no-wait");
      testing::CliChild two(secondArgs);
      testing::ChildRun waited;
      if (noWait) {
        waited = two.Finish();
      } else {
        EXPECT_TRUE(two.AwaitErr(dir + ": 別の取り込みが終わるのを待っています"));
      }
      searchDone.Open();
      EXPECT_EQ(search.Finish().code, 0);
      testing::ChildRun ran = one.Finish();
      if (!noWait) waited = two.Finish();

      EXPECT_EQ(ran.code, kExitOk) << ran.err;
      const std::string expected =
          Built("expected", noWait ? std::vector<std::string>{first} : std::vector<std::string>{first, second});
      if (noWait) {
        EXPECT_EQ(waited.code, kExitFailure);
        EXPECT_EQ(waited.err, "kestrova-cli import: " + dir + ": 別の取り込みが実行中です\n");
      } else {
        EXPECT_EQ(waited.code, kExitOk) << waited.err;
      }
      EXPECT_EQ(testing::DifferentFiles(dir, expected), std::vector<std::string>{});
      std::filesystem::remove_all(dir);
      std::filesystem::remove_all(expected);
    }
  }
}

TEST_F(ImportLock, ASearchDuringImportsSeesTheOldOrTheNewDirectory) {
  const std::string dir = Built("data", {});
  const std::vector<std::string> search = {"screen", "--data-dir", dir, "--date", std::to_string(dates_[kSearchDay])};
  const testing::CliRun before = testing::RunCommand(search);
  ASSERT_EQ(testing::Import(dir, {file("moved.csv")}).code, kExitOk);
  const testing::CliRun after = testing::RunCommand(search);
  ASSERT_NE(before.out, after.out);

  // The searches print their answers one after another, each ending in a line of its own, until the
  // imports are done; then one more search sees the directory the last import left (old.csv's). After each import
  // the test waits for an answer, so that searches and imports go on beside each other.
  constexpr int kImports = 5;
  testing::ChildGate importsDone;
  testing::CliChild searching([&](std::ostream& out, std::ostream& err) {
    for (bool last = false; !last;) {
      last = importsDone.Opened();
      // Printed once the search has let the directory go: the pipe holds what the test has not read.
      std::ostringstream answer;
      RunCli(search, answer, err);
      out << answer.str() << "--\n";
    }
    return 0;
  });
  EXPECT_TRUE(searching.AwaitOut("--\n"));
  for (int imports = 0; imports < kImports; ++imports) {
    ASSERT_EQ(testing::Import(dir, {file(imports % 2 ? "moved.csv" : "old.csv")}).code, kExitOk);
    EXPECT_TRUE(searching.AwaitOut("--\n"));
  }
  importsDone.Open();
  testing::ChildRun searched = searching.Finish();

  std::set<std::string> answers;
  std::istringstream lines(searched.out);
  std::string answer, last;
  int searches = 0;
  for (std::string line; std::getline(lines, line);) {
    if (line != "--") {
      answer += line + "\n";
      continue;
    }
    EXPECT_TRUE(answer == before.out || answer == after.out) << answer;
    if (searches == 0) {
      EXPECT_EQ(answer, after.out);
    }
    answers.insert(answer);
    last = answer;
    answer.clear();
    ++searches;
  }
  EXPECT_EQ(last, before.out);
  EXPECT_GT(searches, kImports);
  EXPECT_EQ(answers.size(), 2u);
}

// A reader in another process that holds the directory until it is released.
class HeldReader {
 public:
  explicit HeldReader(const std::string& dir) {
    EXPECT_EQ(::pipe(ready_), 0);
    EXPECT_EQ(::pipe(release_), 0);
    child_.emplace([&](std::ostream&, std::ostream&) {
      std::optional<DirectoryLock> reading;
      LockForReading(dir, reading, [] {});
      char byte = 0;
      return ::write(ready_[1], "r", 1) == 1 && ::read(release_[0], &byte, 1) == 1 ? 0 : 1;
    });
    char byte = 0;
    EXPECT_EQ(::read(ready_[0], &byte, 1), 1);
  }
  ~HeldReader() {
    for (int end : {ready_[0], ready_[1], release_[0], release_[1]}) ::close(end);
  }
  void Release() {
    EXPECT_EQ(::write(release_[1], "g", 1), 1);
    EXPECT_EQ(child_->Finish().code, 0);
  }

 private:
  int ready_[2] = {-1, -1}, release_[2] = {-1, -1};
  std::optional<testing::CliChild> child_;
};

// The names in `folder`.
std::set<std::string> Entries(const std::string& folder) {
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) names.insert(entry.path().filename());
  return names;
}

// A search prints only after it has given the directory up, so one whose output nobody reads (a pager
// left open) keeps no import waiting. A reader that does hold the directory makes `--no-wait` fail at
// once and any import fail after `--wait-timeout`, naming the reader, the directory left as it was.
TEST_F(ImportLock, AReaderNeverKeepsAnImportWaitingLongerThanAllowed) {
  const std::string dir = Built("data", {});
  int output[2];
  ASSERT_EQ(::pipe(output), 0);
  ::fcntl(output[1], F_SETPIPE_SZ, 4096);
  pid_t pager = ::fork();
  if (pager == 0) {
    ::close(output[0]);
    ::dup2(output[1], STDOUT_FILENO);
    std::ostringstream err;
    ::_exit(RunCli({"series", "1301", "--data-dir", dir, "--indicators"}, std::cout, err) + (std::cout.flush(), 0));
  }
  ::close(output[1]);
  char first = 0;
  ASSERT_EQ(::read(output[0], &first, 1), 1);  // the search prints: it has stopped reading
  testing::CliRun imported = testing::Import(dir, {file("next.csv")}, {"--no-wait"});
  EXPECT_EQ(imported.code, kExitOk) << imported.err;
  ::close(output[0]);
  ::waitpid(pager, nullptr, 0);

  HeldReader reader(dir);
  const auto before = testing::Snapshot(dir);
  const std::set<std::string> beside = Entries(temp_.path());
  struct Case {
    std::vector<std::string> options;
    std::string says;
  };
  for (const Case& c :
       std::vector<Case>{{{"--no-wait"}, ": 検索などの読み込み中のため置き換えられません: PID "},
                         {{"--wait-timeout", "1s"}, ": 検索などの読み込みが終わらないため置き換えられません: PID "}}) {
    SCOPED_TRACE(c.options.front());
    testing::CliRun refused = testing::Import(dir, {file("moved.csv")}, c.options);
    EXPECT_EQ(refused.code, kExitFailure);
    EXPECT_NE(refused.err.find(dir + c.says), std::string::npos) << refused.err;
    EXPECT_EQ(testing::Snapshot(dir), before);
    EXPECT_EQ(Entries(temp_.path()), beside);
  }
  reader.Release();
  EXPECT_EQ(testing::Import(dir, {file("moved.csv")}, {"--no-wait"}).code, kExitOk);
}

// SIGTERM (a `timeout`) or SIGINT in the middle of an import, here while it waits for a reader with the
// new directory written beside the old one, ends it by that signal with the staging folder removed
// and the directory as it was.
TEST_F(ImportLock, AStopSignalMidImportLeavesNoStagingFolder) {
  const std::string dir = Built("data", {});
  const auto before = testing::Snapshot(dir);
  const std::set<std::string> beside = Entries(temp_.path());
  for (int signal : {SIGTERM, SIGINT}) {
    SCOPED_TRACE(signal);
    HeldReader reader(dir);
    int watch = ::inotify_init1(IN_CLOEXEC);
    ASSERT_GE(::inotify_add_watch(watch, temp_.path().c_str(), IN_CREATE), 0);
    testing::CliChild import({"import", dir, "--quotes", file("moved.csv")});
    // The staging folder appears beside the directory.
    alignas(inotify_event) char events[4096];
    bool staging = false;
    while (!staging) {
      ssize_t size = ::read(watch, events, sizeof events);
      ASSERT_GT(size, 0);
      for (char* at = events; at < events + size;) {
        const auto* event = reinterpret_cast<const inotify_event*>(at);
        staging = staging || std::string(event->name).rfind(".data.import-", 0) == 0;
        at += sizeof(inotify_event) + event->len;
      }
    }
    ::close(watch);
    ::kill(import.pid(), signal);
    EXPECT_EQ(import.Finish().code, -1);
    reader.Release();
    EXPECT_EQ(Entries(temp_.path()), beside);
    EXPECT_EQ(testing::Snapshot(dir), before);
  }
}

}  // namespace
}  // namespace kestrova
