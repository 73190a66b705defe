// Imports and readers of one data directory at the same time: one import runs at a time and the
// other waits or is refused; a search sees the directory as it was before an import or after it,
// never some files of each.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <set>
#include <sstream>
#include <thread>

#include "cli/cli.h"
#include "data/directory_lock.h"
#include "importing/quote_fixture.h"
#include "support/limited_run.h"
#include "support/temp_dir.h"

namespace kestrova {
namespace {

using namespace std::chrono_literals;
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
// be the child's too.

// Waits until some reader holds the directory.
void AwaitReader(const std::string& dir) {
  for (int i = 0; i < 500; ++i) {
    if (!DirectoryLock(dir, true).LockReplacing(false)) return;
    std::this_thread::sleep_for(10ms);
  }
}

// Waits until some import holds the directory's writer lock.
void AwaitImportRunning(const std::string& dir) {
  for (int i = 0; i < 500; ++i) {
    if (!DirectoryLock(dir, true).LockWriter(false)) return;
    std::this_thread::sleep_for(10ms);
  }
}

TEST_F(ImportLock, TwoImportsAtOnceRunOneAfterTheOtherOrTheSecondIsRefused) {
  for (const auto& [first, second] : {std::pair{"next.csv", "moved.csv"}, {"moved.csv", "next.csv"}}) {
    for (bool noWait : {false, true}) {
      SCOPED_TRACE(std::string(first) + " then " + second + (noWait ? " --no-wait" : ""));
      const std::string dir = Built("data", {});
      // A search holds the directory for a while, so the first import waits for it before the exchange.
      testing::CliChild search([&dir](std::ostream&, std::ostream&) {
        std::optional<DirectoryLock> reading;
        LockForReading(dir, reading, [] {});
        std::this_thread::sleep_for(1500ms);
        return 0;
      });
      AwaitReader(dir);
      testing::CliChild one({"import", dir, "--quotes", file(first)});
      AwaitImportRunning(dir);
      std::vector<std::string> secondArgs = {"import", dir, "--quotes", file(second)};
      if (noWait) secondArgs.push_back("--no-wait");
      testing::CliChild two(secondArgs);
      search.Finish();
      testing::ChildRun ran = one.Finish(), waited = two.Finish();

      EXPECT_EQ(ran.code, kExitOk) << ran.err;
      EXPECT_NE(ran.err.find("検索などの読み込みが終わるのを待っています"), std::string::npos) << ran.err;
      const std::string expected =
          Built("expected", noWait ? std::vector<std::string>{first} : std::vector<std::string>{first, second});
      if (noWait) {
        EXPECT_EQ(waited.code, kExitFailure);
        EXPECT_EQ(waited.err, "kestrova-cli import: " + dir + ": 別の取り込みが実行中です\n");
      } else {
        EXPECT_EQ(waited.code, kExitOk) << waited.err;
        EXPECT_NE(waited.err.find(dir + ": 別の取り込みが終わるのを待っています"), std::string::npos) << waited.err;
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

  // The searches print their answers one after another, each ending in a line of its own.
  const auto until = std::chrono::steady_clock::now() + 3s;
  testing::CliChild searching([&](std::ostream& out, std::ostream& err) {
    while (std::chrono::steady_clock::now() < until) {
      RunCli(search, out, err);
      out << "--\n";
    }
    return 0;
  });
  int imports = 0;
  for (; std::chrono::steady_clock::now() < until; ++imports) {
    ASSERT_EQ(testing::Import(dir, {file(imports % 2 ? "moved.csv" : "old.csv")}).code, kExitOk);
  }
  testing::ChildRun searched = searching.Finish();

  std::set<std::string> answers;
  std::istringstream lines(searched.out);
  std::string answer;
  int searches = 0;
  for (std::string line; std::getline(lines, line);) {
    if (line != "--") {
      answer += line + "\n";
      continue;
    }
    EXPECT_TRUE(answer == before.out || answer == after.out) << answer;
    answers.insert(answer);
    answer.clear();
    ++searches;
  }
  EXPECT_GT(imports, 2);
  EXPECT_GT(searches, 2);
  EXPECT_EQ(answers.size(), 2u);
}

}  // namespace
}  // namespace kestrova
