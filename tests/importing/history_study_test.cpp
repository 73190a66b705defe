/*
 * Tests the walk-forward study of a whole quote history. PlanHistoryWindows tiles the studied days
 * into windows. QuoteHistory::BuildDaily builds each window's daily market, which must match
 * importing the quotes up to that window's last day. RunHistoryStudy pools the windows per year
 * and over the whole history. The fixture's 12 wave-shaped stocks over 520 weekdays, with a split
 * of 1303 on day 350, feed each test, and the last tests run the study --history command end to
 * end.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "data/formats.h"
#include "data/memory_store.h"
#include "data/study_files.h"
#include "importing/quote_history.h"
#include "quote_fixture.h"
#include "screening/study_tables.h"
#include "screening/walk_forward.h"
#include "support/temp_dir.h"

namespace kestrova {
namespace {

using testing::QuoteRow;

// Every (first, last) of the days studied, by index among the days.
std::vector<std::pair<std::size_t, std::size_t>> StudiedDays(const std::vector<HistoryWindow>& windows) {
  // w.from and w.to are slots counted from 1 within the kSlots days that end at day w.last. Slot s
  // is therefore day w.last + 1 - kSlots + s - 1 of the history.
  std::vector<std::pair<std::size_t, std::size_t>> days;
  for (const HistoryWindow& w : windows) {
    std::size_t inFirstSlot = w.last + 1 - kSlots;
    days.emplace_back(inFirstSlot + static_cast<std::size_t>(w.from) - 1,
                      inFirstSlot + static_cast<std::size_t>(w.to) - 1);
  }
  return days;
}

// Windows study their days 102..239: each day has its 101 earlier bars and its 61 later ones inside
// its window; the days without 61 later ones in the history are 未確定 and left out.
TEST(PlanHistoryWindows, TileTheStudiedDaysWithoutGapOrOverlap) {
  // days is the history length; first and last are the requested day indices; the rest are the
  // expected first and last studied days, the window count and the count of unsettled days.
  struct Case {
    std::size_t days, first, last;
    std::size_t firstStudied, lastStudied, windows, unsettled;
  };
  // Each window studies 138 days (102..239). So 576 days, whose last settled day is 575 - 61 =
  // 514, fill three windows over 101..514 exactly, and 577 days need a fourth. In the case of
  // 900..990, the last settled day is 999 - 61 = 938, leaving 52 days unsettled.
  for (Case c :
       {Case{300, 0, 299, 101, 238, 1, 61}, Case{700, 0, 699, 101, 638, 4, 61}, Case{576, 0, 575, 101, 514, 3, 61},
        Case{577, 0, 576, 101, 515, 4, 61}, Case{1000, 350, 600, 350, 600, 2, 0}, Case{1000, 0, 498, 101, 498, 3, 0},
        Case{1000, 900, 990, 900, 938, 1, 52}}) {
    std::vector<HistoryWindow> windows = PlanHistoryWindows(c.days, c.first, c.last);
    ASSERT_EQ(windows.size(), c.windows) << c.days << " " << c.first << " " << c.last;
    EXPECT_EQ(CountUnsettledDays(c.days, c.first, c.last), c.unsettled) << c.days << " " << c.first << " " << c.last;
    std::vector<std::pair<std::size_t, std::size_t>> studied = StudiedDays(windows);
    EXPECT_EQ(studied.front().first, c.firstStudied);
    EXPECT_EQ(studied.back().second, c.lastStudied);
    for (std::size_t i = 0; i < windows.size(); ++i) {
      // Every window's studied slots keep their earlier and later bars inside the window, and the
      // window itself lies inside the history.
      EXPECT_GE(windows[i].from, kStudyFirstSlot + 1);
      EXPECT_LE(windows[i].to, kSlots - kLaterHighBars);
      EXPECT_LT(windows[i].last, c.days);
      EXPECT_GE(windows[i].last + 1, kSlots);
      if (i > 0) {
        // Consecutive windows abut: no day is skipped or studied twice.
        EXPECT_EQ(studied[i].first, studied[i - 1].second + 1) << "window " << i;
      }
    }
  }
  // One day fewer than the 300-day case yields no window at all.
  EXPECT_TRUE(PlanHistoryWindows(299, 0, 298).empty());
  // The last day with 61 later bars is 360 - 61 = 299, which lies before the requested first day
  // of 300, so nothing is settled.
  EXPECT_TRUE(PlanHistoryWindows(361, 300, 360).empty());
}

// Stocks that swing in waves of their own over 520 days, so that they pass on many days of every
// window, with a split in the second window.
class HistoryStudyTest : public ::testing::Test {
 protected:
  // Stock 1301 + i swings with period 17 + i days and phase 0.3 i. On day 0, stock 1301 closes at
  // 800 and opens at round(800 - 20 cos 0) = 780, with a high of 805 and a low of 775.
  void SetUp() override {
    dates = testing::Weekdays(20200106, 520);
    for (std::size_t day = 0; day < dates.size(); ++day) {
      for (int i = 0; i < 12; ++i) {
        int code = 1301 + i;
        double wave = std::sin(6.2832 * (static_cast<double>(day) / (17 + i) + 0.3 * i));
        float close = std::round(static_cast<float>(800 + 100 * i + 150 * wave + static_cast<double>(day % 7)));
        float open = std::round(static_cast<float>(close - 20 * std::cos(static_cast<double>(day + i))));
        PriceRecord bar{open, std::max(open, close) + 5, std::min(open, close) - 5, close, 2000.0 + i, 0};
        // The split leaves a factor of 0.5 on day 350 and halves every raw price from then on.
        double factor = code == 1303 && day == 350 ? 0.5 : 1;
        if (code == 1303 && day >= 350) bar = {bar.open / 2, bar.high / 2, bar.low / 2, bar.close / 2, bar.volume, 0};
        rows.push_back({dates[day], code, bar, factor});
      }
    }
  }

  // The quotes up to the day with index `last`, as a file.
  std::string QuotesUpTo(std::size_t last) {
    // Each cut gets a file named after its last day, so files for different cuts do not overwrite
    // each other.
    std::string path = files.path() + "quotes" + std::to_string(last) + ".csv";
    testing::WriteText(path, testing::QuotesCsv(testing::RowsBetween(rows, dates.front(), dates[last]),
                                                testing::QuoteForm::kVersion2));
    return path;
  }

  // A names file with sectors: 1301..1306 in 0050, 1307..1312 in 3050, listed on each of `listed`
  // (no Date column when it is empty); from `fundFrom` on, 1301 is a fund.
  std::string NamesFile(const std::vector<int32_t>& listed, int32_t fundFrom = 0) {
    // With no dates the loop runs once with 0 and writes an undated listing. Codes are written
    // five digits long (13010 + 10 i). The market code 0109 marks 1301 as a fund in listings dated
    // at or after fundFrom.
    std::string text =
        std::string(listed.empty() ? "" : "Date,") + "Code,CompanyName,Sector33Code,Sector33CodeName,MarketCode\n";
    for (int32_t date : listed.empty() ? std::vector<int32_t>{0} : listed) {
      for (int i = 0; i < 12; ++i) {
        std::string day = std::to_string(date);
        if (date != 0) text += day.substr(0, 4) + "-" + day.substr(4, 2) + "-" + day.substr(6) + ",";
        bool fund = i == 0 && fundFrom != 0 && date >= fundFrom;
        text += std::to_string(13010 + 10 * i) + ",銘柄" + std::to_string(i) +
                (i < 6 ? ",0050,水産・農林業" : ",3050,食料品") + (fund ? ",0109\n" : ",0111\n");
      }
    }
    std::string path = files.path() + "names" + std::to_string(listed.size()) + ".csv";
    testing::WriteText(path, text);
    return path;
  }

  std::vector<int32_t> dates;
  std::vector<QuoteRow> rows;
  testing::TempDir files;
};

// Every table the study prints, and each day's passes.
std::vector<std::vector<std::string>> StudyTexts(const StudyResult& result) {
  // Flattens every printed table and each level's day passes to strings, so that two results can
  // be compared by their text.
  std::vector<std::vector<std::string>> texts = StudyBaselineDayRows(result);
  for (std::size_t level = 0; level < result.levels.size(); ++level) {
    for (std::vector<std::string>& row : StudySummaryTable(result, static_cast<int>(level))) texts.push_back(row);
    for (const StudyDay& day : result.days) {
      for (const StudyPass& pass : DayPasses(result, static_cast<int>(level), day.slot)) {
        ResultRow row = StudyPassRow(pass, result.calendar);
        texts.emplace_back(row.begin(), row.end());
      }
    }
  }
  return texts;
}

TEST_F(HistoryStudyTest, AWindowIsTheStudyOfTheDirectoryImportedUpToItsLastDay) {
  QuoteHistory history;
  ASSERT_TRUE(history.Read({{QuotesUpTo(dates.size() - 1)}, "", ""}));
  ASSERT_EQ(history.dates(), dates);
  std::vector<HistoryWindow> windows = PlanHistoryWindows(dates.size(), 0, dates.size() - 1);
  ASSERT_EQ(windows.size(), 3u);
  // These are the two later windows, whose markets start after the first day of the history.
  for (const HistoryWindow& window : {windows[1], windows[2]}) {
    MemoryStore memory;
    // An empty path with a MemoryStore keeps the built files in memory for comparison with the
    // import.
    ASSERT_TRUE(history.BuildDaily(window.last, "", memory));
    testing::TempDir imported;
    testing::CliRun run = testing::Import(imported.path(), {QuotesUpTo(window.last)});
    ASSERT_EQ(run.code, 0) << run.err;
    for (const auto& [file, bytes] : testing::DailyPart(imported.path())) {
      EXPECT_EQ(memory.Read(file), bytes) << file;
    }
    StudyResult inMemory, onDisk;
    Workspace ws;
    ASSERT_TRUE(RunStudy(ws, window.from, window.to, DefaultOversoldLevels(), inMemory, {}, memory));
    ws.DataDir = imported.path();
    // The same Workspace is reused, now pointing at the imported directory instead of the memory
    // store.
    ASSERT_TRUE(RunStudy(ws, window.from, window.to, DefaultOversoldLevels(), onDisk));
    EXPECT_EQ(StudyTexts(inMemory), StudyTexts(onDisk));
    // Ensures the comparison above covers real passes and does not hold merely because nothing
    // passed.
    EXPECT_GT(inMemory.passes.size(), 20u);
  }
}

TEST_F(HistoryStudyTest, PoolsTheWindowsPerYearAndOverTheWholeHistory) {
  QuoteHistory history;
  ASSERT_TRUE(history.Read({{QuotesUpTo(dates.size() - 1)}, "", ""}));
  std::vector<HistoryWindow> windows = PlanHistoryWindows(dates.size(), 0, dates.size() - 1);
  HistoryStudy study;
  std::vector<std::size_t> built;
  ASSERT_TRUE(RunHistoryStudy(
      windows, {10, 30},
      [&](std::size_t last, Store& market) {
        built.push_back(last);
        return history.BuildDaily(last, "", market);
      },
      study));
  // The market callback runs once per window, in window order.
  EXPECT_EQ(built, (std::vector<std::size_t>{windows[0].last, windows[1].last, windows[2].last}));
  ASSERT_EQ(study.windows.size(), 3u);
  EXPECT_EQ(study.windows.front().firstDate, dates[101]);
  // The last settled day is index 519 - 61 = 458, which is dates.size() - 62.
  EXPECT_EQ(study.windows.back().lastDate, dates[dates.size() - 62]);
  for (std::size_t i = 1; i < study.windows.size(); ++i) {
    auto next = std::upper_bound(dates.begin(), dates.end(), study.windows[i - 1].lastDate);
    EXPECT_EQ(study.windows[i].firstDate, *next) << "window " << i;
  }
  int days = 0, passes = 0, judged = 0;
  for (const HistoryFigures& window : study.windows) {
    days += window.bottomDays + window.reboundDays;
    passes += window.passes.count;
    judged += window.baseline.count;
  }
  // Of 520 days, 101 lack earlier bars and 61 lack later ones, leaving 358 studied days, each
  // counted once as a bottom day or a rebound day.
  EXPECT_EQ(days, static_cast<int>(dates.size()) - 162);
  EXPECT_EQ(study.days.size(), dates.size() - 162);
  // A window's line holds the figures over all days at the search's level of the whole study of its
  // market, which the walk-forward takes alone.
  for (std::size_t i = 0; i < windows.size(); ++i) {
    MemoryStore memory;
    ASSERT_TRUE(history.BuildDaily(windows[i].last, "", memory));
    Workspace ws;
    StudyResult full;
    ASSERT_TRUE(RunStudy(ws, windows[i].from, windows[i].to, {10, 30}, full, {}, memory));
    const StudySummary& fullPasses = full.Passes(full.SearchLevelIndex(), nullptr);
    EXPECT_EQ(study.windows[i].passes.count, fullPasses.count) << "window " << i;
    EXPECT_EQ(StudyFigureTexts(study.windows[i].passes), StudyFigureTexts(fullPasses)) << "window " << i;
    EXPECT_EQ(study.windows[i].baseline.count, full.Baseline(nullptr).count) << "window " << i;
    EXPECT_EQ(StudyFigureTexts(study.windows[i].baseline), StudyFigureTexts(full.Baseline(nullptr))) << "window " << i;
  }
  std::vector<int> years;
  int yearDays = 0, yearPasses = 0, yearJudged = 0;
  for (const HistoryYear& year : study.years) {
    years.push_back(year.year);
    yearDays += year.figures.bottomDays + year.figures.reboundDays;
    yearPasses += year.figures.passes.count;
    yearJudged += year.figures.baseline.count;
  }
  EXPECT_EQ(years, (std::vector<int>{2020, 2021}));
  EXPECT_EQ(yearDays, days);
  EXPECT_EQ(yearPasses, passes);
  EXPECT_EQ(yearJudged, judged);
  EXPECT_EQ(study.whole.passes.count, passes);
  EXPECT_EQ(study.whole.baseline.count, judged);
  EXPECT_EQ(study.levels, (std::vector<float>{10, 20, 30}));
  EXPECT_LT(study.passes[0][2].count, study.passes[2][2].count);
  // The years at every level add up to that level's whole history; the search's level is the years'.
  for (std::size_t level = 0; level < study.levels.size(); ++level) {
    int levelPasses = 0;
    for (const HistoryYear& year : study.years) levelPasses += year.levels[level].passes.count;
    EXPECT_EQ(levelPasses, study.passes[level][2].count) << study.levels[level];
  }
  for (const HistoryYear& year : study.years)
    EXPECT_EQ(StudyFigureTexts(year.levels[1].passes), StudyFigureTexts(year.figures.passes)) << year.year;
  std::vector<std::vector<std::string>> table = HistoryWindowTable(study);
  // The table has a header, one row per window and a closing row for the whole history.
  ASSERT_EQ(table.size(), 5u);
  EXPECT_EQ(table[1][1], FormatDateSlashes(dates[101]));
  EXPECT_EQ(table[4][0], "全期間");
  // The year table goes to the data directory for the study window, every level's rows with their level.
  testing::TempDir dir;
  ASSERT_TRUE(WriteHistoryYearFile(dir.path(), HistoryYearLevelsTable(study)));
  std::vector<std::vector<std::string>> kept = ReadHistoryYearFile(dir.path());
  EXPECT_EQ(kept, HistoryYearLevelsTable(study));
  // Each level has one row per year plus one more. With 2 years, level 10 fills rows 1..3, level
  // 20 rows 4..6 and level 30 rows 7..9, after the header.
  ASSERT_EQ(kept.size(), 1 + 3 * (study.years.size() + 1));
  std::vector<std::vector<std::string>> searchLevel = HistoryYearTable(study);
  for (std::size_t row = 0; row < searchLevel.size(); ++row) {
    std::vector<std::string> expected = searchLevel[row];
    expected.insert(expected.begin(), row == 0 ? "水準" : "20");
    EXPECT_EQ(kept[row == 0 ? 0 : study.years.size() + 1 + row], expected) << row;
  }
  EXPECT_EQ(kept[1][0], "10");
}

// A year's figures at every level are those of the history studied over that year's days alone: the
// pool sums a year up once the windows have passed it, from the passes counted at their lowest level.
TEST_F(HistoryStudyTest, AYearIsTheHistoryStudiedOverItsDaysAlone) {
  QuoteHistory history;
  ASSERT_TRUE(history.Read({{QuotesUpTo(dates.size() - 1)}, "", ""}));
  auto build = [&history](std::size_t last, Store& market) { return history.BuildDaily(last, "", market); };
  HistoryStudy whole;
  ASSERT_TRUE(RunHistoryStudy(PlanHistoryWindows(dates.size(), 0, dates.size() - 1), {10, 30}, build, whole));
  ASSERT_EQ(whole.years.size(), 2u);
  for (const HistoryYear& year : whole.years) {
    // These are the first trading day on or after January 1 and the end just after December 31.
    // The year's own study covers exactly those day indices.
    auto first = std::lower_bound(dates.begin(), dates.end(), year.year * 10000 + 101);
    auto last = std::upper_bound(dates.begin(), dates.end(), year.year * 10000 + 1231);
    HistoryStudy alone;
    ASSERT_TRUE(RunHistoryStudy(PlanHistoryWindows(dates.size(), static_cast<std::size_t>(first - dates.begin()),
                                                   static_cast<std::size_t>(last - dates.begin()) - 1),
                                {10, 30}, build, alone));
    ASSERT_EQ(alone.years.size(), 1u);
    for (std::size_t level = 0; level < whole.levels.size(); ++level) {
      const HistoryFigures& pooled = year.levels[level];
      HistoryFigures studied = alone.WholeAt(static_cast<int>(level));
      EXPECT_EQ(std::vector<int>({pooled.firstDate, pooled.lastDate, pooled.bottomDays, pooled.reboundDays,
                                  pooled.passes.count, pooled.baseline.count}),
                std::vector<int>({studied.firstDate, studied.lastDate, studied.bottomDays, studied.reboundDays,
                                  studied.passes.count, studied.baseline.count}))
          << year.year << " level " << whole.levels[level];
      EXPECT_EQ(StudyFigureTexts(pooled.passes), StudyFigureTexts(studied.passes)) << year.year << " " << level;
      EXPECT_EQ(StudyFigureTexts(pooled.baseline), StudyFigureTexts(studied.baseline)) << year.year << " " << level;
    }
  }
}

// Moving the windows (as --from does) moves no day's figures: each day is judged on its own earlier
// bars and followed over its own later ones, whichever window holds it; the split of 1303 on day 350
// lies inside some windows that hold a day before it and outside others.
TEST_F(HistoryStudyTest, JudgesADayAlikeInWhicheverWindowHoldsIt) {
  QuoteHistory history;
  ASSERT_TRUE(history.Read({{QuotesUpTo(dates.size() - 1)}, "", ""}));
  auto build = [&history](std::size_t last, Store& market) { return history.BuildDaily(last, "", market); };
  HistoryStudy tiled, shifted;
  ASSERT_TRUE(RunHistoryStudy(PlanHistoryWindows(dates.size(), 0, dates.size() - 1), {}, build, tiled));
  ASSERT_TRUE(RunHistoryStudy(PlanHistoryWindows(dates.size(), 183, dates.size() - 1), {}, build, shifted));
  // The tiled study first studies day 101, and the shifted one starts at day 183, so shifted day i
  // is tiled day i + 82.
  ASSERT_EQ(shifted.days.size(), tiled.days.size() - (183 - 101));
  int passes = 0;
  for (std::size_t i = 0; i < shifted.days.size(); ++i) {
    const DayMeans& moved = shifted.days[i];
    const DayMeans& held = tiled.days[i + (183 - 101)];
    ASSERT_EQ(moved.date, held.date);
    EXPECT_EQ(moved.passes, held.passes) << moved.date;
    EXPECT_EQ(moved.judged, held.judged) << moved.date;
    EXPECT_EQ(moved.passSum, held.passSum) << moved.date;
    EXPECT_EQ(moved.judgedSum, held.judgedSum) << moved.date;
    passes += moved.passes[2];
  }
  // Ensures the per-day comparison covers actual passes.
  EXPECT_GT(passes, 50);
}

// Each day takes the latest listing on or before it: 1301 becomes a fund on day 300 and is judged on
// every day before it and on none after; the passes break down by the sectors the listing gives.
TEST_F(HistoryStudyTest, ADatedListingLeavesAStockOutFromTheDayItBecomesAFund) {
  // The listings are dated at days 0, 200 and 300, and 1301 is a fund only in the one dated on day
  // 300.
  int32_t fundFrom = dates[300];
  QuoteHistory history;
  ASSERT_TRUE(
      history.Read({{QuotesUpTo(dates.size() - 1)}, NamesFile({dates[0], dates[200], fundFrom}, fundFrom), ""}));
  auto build = [&history](std::size_t last, Store& market) { return history.BuildDaily(last, "", market); };
  std::vector<HistoryWindow> windows = PlanHistoryWindows(dates.size(), 0, dates.size() - 1);
  HistoryStudy listed, unlisted;
  ASSERT_TRUE(RunHistoryStudy(windows, {}, build, listed, {}, {&history.listing(), true}));
  ASSERT_TRUE(RunHistoryStudy(windows, {}, build, unlisted));
  ASSERT_EQ(listed.days.size(), unlisted.days.size());
  for (std::size_t i = 0; i < listed.days.size(); ++i) {
    // Without a listing, all 12 stocks are judged every day.
    ASSERT_EQ(unlisted.days[i].judged[0], 12) << unlisted.days[i].date;
    EXPECT_EQ(listed.days[i].judged[0], listed.days[i].date < fundFrom ? 12 : 11) << listed.days[i].date;
  }
  EXPECT_TRUE(unlisted.sectors.empty());
  ASSERT_EQ(listed.sectors.size(), 2u);
  // The sector code "0050" is read as the number 50.
  EXPECT_EQ(listed.sectors[0].sector, 50);
  EXPECT_EQ(listed.sectors[1].sector, 3050);
  // Each pass falls in exactly one sector, so the sector counts add up to the whole.
  EXPECT_EQ(listed.sectors[0].passes + listed.sectors[1].passes, listed.whole.passes.count);
  EXPECT_GT(listed.sectors[0].passes, 10);
}

// The output says which listing the names, funds and sectors came from (and which codes it lists
// twice on one date), and breaks the passes down by sector where the listing gives sectors.
TEST_F(HistoryStudyTest, TheCommandSaysWhichListingItTookAndItsSectors) {
  struct Case {
    std::string names, listingLine, sectorLine;
  };
  std::string quotes = QuotesUpTo(dates.size() - 1);
  std::string noSectors = files.path() + "plain.csv";
  testing::WriteText(noSectors, "Code,CoName\n13010,極洋\n");
  // Code 13010 appears twice on one date. The output reports it as 1301, naming rows 2 and 3.
  std::string twice = files.path() + "twice.csv";
  testing::WriteText(twice, "Date,Code,CoName\n2020-01-06,13010,極洋\n2020-01-06,13010,極洋水産\n");
  for (const Case& c :
       {Case{NamesFile({dates[0], dates[300]}, dates[300]),
             " の 2 時点の一覧（2020/01/06〜" + FormatDateSlashes(dates[300]) +
                 "）から、各日にその日以前で最新の一覧を使っています（最初の一覧より前の日は最初の一覧）",
             "\n0050\t水産・農林業\t20日後\t"},
        Case{NamesFile({dates[0]}), " の 2020/01/06 時点の一覧をすべての日に使っています", "\n3050\t食料品\t60日後\t"},
        Case{noSectors, " の一覧には日付がありません",
             "# 業種別\n銘柄名ファイルに 33 業種コード (Sector33Code) がないため、業種別には集計していません\n"},
        Case{twice, " の 2020/01/06 時点の一覧を",
             "\n# 銘柄名ファイルに 2 回以上あるコード 1 件は後の行の名前とファンドの別を使いました: 1301 "
             "(2 行目と 3 行目)\n"}}) {
    testing::CliRun run =
        testing::RunCommand({"study", "--history", "--quotes", quotes, "--names", c.names, "--from", "2021-01-01"});
    ASSERT_EQ(run.code, 0) << run.err;
    std::vector<std::string> lines = testing::Split(run.out);
    // The second output line must begin with the listing note for this names file.
    EXPECT_EQ(lines[1].rfind("# 銘柄名・ETF区分・業種: " + c.names + c.listingLine, 0), 0u) << lines[1];
    EXPECT_NE(run.out.find(c.sectorLine), std::string::npos) << c.names;
  }
}

TEST_F(HistoryStudyTest, TheCommandPrintsWindowsYearsAndTheWholeHistoryAndSavesTheYears) {
  testing::TempDir dir;
  testing::CliRun run = testing::RunCommand({"study", "--history", "--quotes", QuotesUpTo(dates.size() - 1), "--from",
                                             "2020-07-01", "--data-dir", dir.path()});
  ASSERT_EQ(run.code, 0) << run.err;
  std::vector<std::string> lines = testing::Split(run.out);
  EXPECT_EQ(lines[0].rfind("# 全期間検証 2020/07/01〜", 0), 0u) << lines[0];
  EXPECT_EQ(lines[1].rfind("窓\t最初の日\t最後の日\t底値圏日数\t技術的反発日数\t合格数\t市場全体数\t成功率(%)差", 0),
            0u);
  // 2020-07-01 is a weekday, so the first window row begins on that exact date.
  EXPECT_EQ(lines[2].rfind("1\t2020/07/01\t", 0), 0u) << lines[2];
  EXPECT_NE(lines[0].find("　未確定 61 日"), std::string::npos) << lines[0];
  for (const char* block :
       {"# 年ごと", "# 全期間", "# 売られ過ぎ水準 10", "# 売られ過ぎ水準 30", "# 日ごとの差", "# 判定"}) {
    EXPECT_NE(run.out.find(std::string("\n") + block + "\n"), std::string::npos) << block;
  }
  // In the saved year file, row 1 is level 10's first year, whose column 1 holds the year.
  EXPECT_EQ(ReadHistoryYearFile(dir.path()).at(1).at(1), "2020");
  EXPECT_NE(run.out.find("\n# 判定\n20日後の差 "), std::string::npos);
  EXPECT_NE(run.out.find("\n20日後の指数1004に対する差 "), std::string::npos);
  EXPECT_EQ(lines.back(), "銘柄名ファイル (--names) がないため、業種別には集計していません");

  // Each of these is rejected as usage error 2: a missing --quotes, a --from written with slashes,
  // and --quotes without --history.
  for (std::vector<std::string> args : {std::vector<std::string>{"study", "--history"},
                                        {"study", "--history", "--quotes", "q.csv", "--from", "2020/07/01"},
                                        {"study", "--quotes", "q.csv"}}) {
    EXPECT_EQ(testing::RunCommand(args).code, 2) << args.back();
  }
  // A quotes file that cannot be read fails with code 1 and names the file on stderr.
  testing::CliRun missing = testing::RunCommand({"study", "--history", "--quotes", files.path() + "none.csv"});
  EXPECT_EQ(missing.code, 1);
  EXPECT_NE(missing.err.find("none.csv"), std::string::npos) << missing.err;
}

}  // namespace
}  // namespace kestrova
