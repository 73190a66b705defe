/*
 * Checks the search history text format. A search must survive a round trip through
 * FormatSearchHistory and ParseSearchHistory. Damage must cost only the search it lies in and be
 * reported by its line. Appending must keep the newest kHistorySearches. A damaged file must be
 * copied aside before it is rewritten with its readable searches plus the new one.
 */
#include "screening/search_history.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "data/file_io.h"
#include "support/temp_dir.h"

namespace kestrova {
namespace {

// Fixes the run time, phase and level, so only the date, the passes and the data directory vary
// between calls.
PastSearch Search(int32_t date, std::vector<ResultEntry> passes, std::string dataDir = "/data/market/") {
  return {"2026-12-14 16:30:05", date, MarketPhase::kTechnicalRebound, 20, std::move(dataDir), std::move(passes)};
}

// Compares field by field, with closes checked for exact float equality, so a round trip must keep
// every bit.
void ExpectSame(const PastSearch& a, const PastSearch& b) {
  EXPECT_EQ(a.ranAt, b.ranAt);
  EXPECT_EQ(a.searchDate, b.searchDate);
  EXPECT_EQ(a.phase, b.phase);
  EXPECT_EQ(a.level, b.level);
  EXPECT_EQ(a.dataDir, b.dataDir);
  ASSERT_EQ(a.passes.size(), b.passes.size());
  for (std::size_t i = 0; i < a.passes.size(); ++i) {
    EXPECT_EQ(a.passes[i].number, b.passes[i].number);
    EXPECT_EQ(a.passes[i].code, b.passes[i].code);
    EXPECT_EQ(a.passes[i].name, b.passes[i].name);
    EXPECT_EQ(a.passes[i].close, b.passes[i].close);
  }
}

// Texts with a tab, a backslash or a line end stay one field, and closes come back bit for bit.
TEST(SearchHistoryTest, ASearchComesBackAsItWasKept) {
  // The names and the data directory carry a tab, a backslash and a line end, which must be
  // escaped to stay within one field.
  std::vector<PastSearch> searches = {
      Search(20260302, {{1, 1301, "極洋            ", 1234.5f}, {2, 1332, "a\tb\\c\nd", 0.1f}}, "/home/u/デモ\t市場/"),
      Search(20260303, {})};
  searches[1].phase = MarketPhase::kBottomZone;
  searches[1].level = 12.5f;
  SearchHistory read = ParseSearchHistory(FormatSearchHistory(searches));
  EXPECT_TRUE(read.problems.empty());
  ASSERT_EQ(read.searches.size(), 2u);
  for (std::size_t i = 0; i < searches.size(); ++i) ExpectSame(read.searches[i], searches[i]);
}

// Each damage costs only the search it lies in, and is named by its line.
TEST(SearchHistoryTest, ADamagedSearchIsPassedOverAndNamedByItsLine) {
  const std::string header = "kestrova search history 1\n";
  // A sound record. Its search line gives the run time, date, phase, level, a stock count of 1 and
  // the data directory. Its one stock line gives the number, code, close and name.
  const std::string good =
      "search\t2026-01-05 18:00:00\t20260105\tbottom-zone\t20\t1\t/d/\nstock\t1\t1301\t980\t極洋\n";
  struct Case {
    const char* what;
    std::string text;
    std::size_t kept;
    std::vector<int> lines;
  };
  const Case cases[] = {
      {"sound", header + good + good, 2, {}},
      {"no header", good, 1, {1}},  // the first line is read as what it is
      {"unknown phase", header + "search\tt\t20260105\tpanic\t20\t1\t/d/\nstock\t1\t1301\t980\tx\n" + good, 1, {2}},
      {"no date", header + "search\tt\t20260230\tbottom-zone\t20\t0\t/d/\n" + good, 1, {2}},
      {"bad close",
       header + "search\tt\t20260105\tbottom-zone\t20\t2\t/d/\nstock\t1\t1301\t9x\tx\nstock\t2\t1332\t5\ty\n" + good,
       1,
       {3}},
      {"count short", header + "search\tt\t20260105\tbottom-zone\t20\t3\t/d/\nstock\t1\t1301\t980\tx\n" + good, 1, {2}},
      {"stray stock", header + "stock\t1\t1301\t980\tx\n" + good, 1, {2}},
      {"garbage", header + good + "\x01\xff garbage\n" + good, 2, {4}},
      {"bad escape", header + "search\tt\\q\t20260105\tbottom-zone\t20\t0\t/d/\n" + good, 1, {2}},
      {"cut short",
       header + good + "search\t2026-01-05 18:00:00\t20260105\tbottom-zone\t20\t1\t/d/\nstock\t1\t13",
       1,
       {5}},
  };
  for (const Case& c : cases) {
    SearchHistory read = ParseSearchHistory(c.text);
    EXPECT_EQ(read.searches.size(), c.kept) << c.what;
    std::vector<int> lines;
    for (const HistoryProblem& problem : read.problems) lines.push_back(problem.line);
    EXPECT_EQ(lines, c.lines) << c.what;
  }
  SearchHistory read = ParseSearchHistory(header + "stock\t1\t1301\t980\tx\n" + good + "x\n");
  EXPECT_EQ(HistoryProblemText("/h/search-history.txt", read.problems),
            "検索履歴 /h/search-history.txt の 2 行目が読めません（銘柄の行の前に検索の行がありません）。ほかに 1 "
            "か所あります。");
}

TEST(SearchHistoryTest, KeepsTheLast200Searches) {
  testing::TempDir dir;
  std::string path = SearchHistoryPath(dir.path() + "user/");
  for (int i = 0; i < kHistorySearches + 2; ++i) {
    // Two appends beyond the cap, with i % 28 keeping each date a valid day, so the two oldest
    // searches, codes 1301 and 1302, must be dropped.
    HistoryAppend append = AppendSearchHistory(path, Search(20250101 + i % 28, {{1, 1301 + i, "n", 100}}));
    ASSERT_TRUE(append.status) << append.status.message();
    ASSERT_TRUE(append.problems.empty());
  }
  SearchHistory history = ReadSearchHistory(path);
  ASSERT_EQ(history.searches.size(), static_cast<std::size_t>(kHistorySearches));
  EXPECT_EQ(history.searches.front().passes[0].code, 1303);  // the two oldest went
  EXPECT_EQ(history.searches.back().passes[0].code, 1301 + kHistorySearches + 1);
}

// The damaged file is kept whole beside the new one, which carries its readable searches over.
TEST(SearchHistoryTest, ADamagedFileIsKeptAsideBeforeTheNextSearchIsAdded) {
  testing::TempDir dir;
  std::string path = SearchHistoryPath(dir.path());
  std::string damaged = FormatSearchHistory({Search(20260302, {{1, 1301, "極洋", 980}})}) + "stock\t?\n";
  ASSERT_TRUE(WriteWholeFile(path, damaged));
  HistoryAppend append = AppendSearchHistory(path, Search(20260303, {}));
  ASSERT_TRUE(append.status);
  ASSERT_EQ(append.problems.size(), 1u);
  EXPECT_EQ(append.problems[0].line, 4);
  EXPECT_EQ(append.damagedCopy, path + ".damaged-20261214-163005");
  // The copy holds the damaged text unchanged, beside a rewritten file that parses without
  // problems.
  EXPECT_EQ(ReadWholeFile(append.damagedCopy), damaged);
  SearchHistory history = ReadSearchHistory(path);
  EXPECT_TRUE(history.problems.empty());
  ASSERT_EQ(history.searches.size(), 2u);
  EXPECT_EQ(history.searches[0].searchDate, 20260302);
  EXPECT_EQ(history.searches[1].searchDate, 20260303);

  ASSERT_TRUE(WriteWholeFile(path, "not ours"));
  // With the first copy's name already in use, the next copy gets -2 appended.
  EXPECT_EQ(AppendSearchHistory(path, Search(20260304, {})).damagedCopy, append.damagedCopy + "-2");
  // A missing file reads as an empty history.
  EXPECT_TRUE(ReadSearchHistory(dir.path() + "none.txt").searches.empty());
}

}  // namespace
}  // namespace kestrova
