// Imports and readers of one data directory at the same time: one import runs at a time and the
// other waits or is refused; a search sees the directory as it was before an import or after it,
// never some files of each.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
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

}  // namespace
}  // namespace kestrova
