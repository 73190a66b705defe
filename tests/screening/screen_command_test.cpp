/*
 * Runs the command-line tool end to end on a fixture market with two stocks. 1301 falls 5 a bar to
 * 705 on 2005/12/30, then rises 10 a bar. 1302 rises 1 a bar throughout. The tests cover screen
 * (by slot or by date), results, fund and study, along with their exit codes: 0 for success, 1 for
 * a missing result file, 2 for bad arguments and 3 for a refusal. RunCli appends --data-dir.
 * screen writes the result file that results and fund read, so those tests run screen first.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <utility>

#include "cli/cli.h"
#include "data/data_writer.h"
#include "data/file_io.h"
#include "data/fund_file.h"
#include "data/result_file.h"
#include "market_fixture.h"
#include "support/cli_run.h"
#include "support/temp_dir.h"

namespace kestrova {
namespace {

using testing::CliRun;
using testing::FallThenRise;
using testing::kSlot20051230;
using testing::MarketFixture;

class ScreenCommandTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Closes are 710, 705 and 715 on slots 259–261. By slot 300 the close has reached 705 + 40·10
    // = 1105.
    market.AddStock(1301, "極洋", FallThenRise(2000, 5, kSlot20051230, 10));
    // A negative step makes the close rise by 1 before the bottom at slot 300.
    market.AddStock(1302, "上昇建設", FallThenRise(100, -1, 300, 1));
    market.WriteTable({1301, 1302});
  }
  CliRun RunCli(std::vector<std::string> args) {
    args.insert(args.end(), {"--data-dir", market.dir()});
    return testing::RunCommand(args);
  }
  MarketFixture market;
};

// The later high of 1105 falls on slot 300 (06/02/24). The gain is 1105 − 705 = 400, and slot 300
// is 300 − 261 = 39 bars after the first later bar.
const char* kListing =
    "検索日：2005/12/30　合格銘柄数：1\n"
    "No.,CODE,－合格銘柄名－,検索日終値,その後の最高値,損益(円),最高値日付,日柄\n"
    "1,1301,\"極洋              \",705,1105,400,06/02/24,39\n";

// All three ways of naming the day give identical output. After any of them, results prints the
// same listing.
TEST_F(ScreenCommandTest, SearchesTheDayAndListsThePasses) {
  const std::pair<const char*, const char*> days[] = {
      {"--slot", "260"}, {"--date", "20051230"}, {"--date", "2005-12-30"}};
  for (auto [option, value] : days) {
    CliRun run = RunCli({"screen", option, value});
    ASSERT_EQ(run.code, 0) << run.err;
    EXPECT_EQ(run.out,
              std::string("技術的反発検索：2005/12/30\n技術的な反発が期待できそうな銘柄を検索します。\n\n") + kListing);
  }
  CliRun results = RunCli({"results"});
  EXPECT_EQ(results.code, 0);
  EXPECT_EQ(results.out, kListing);
}

// Slot 101 is judged but not searched: only the title and text are printed, and no result file
// appears.
TEST_F(ScreenCommandTest, JudgeOnlyWritesNothing) {
  CliRun run = RunCli({"screen", "--slot", "101", "--judge-only"});
  EXPECT_EQ(run.code, 0);
  EXPECT_EQ(run.out, "技術的反発検索：2005/05/23\n技術的な反発が期待できそうな銘柄を検索します。\n");
  EXPECT_FALSE(ReadWholeFile(ResultFilePath(market.dir())).has_value());
}

// Slot 100 is refused with exit 3. Each bad argument exits with 2 and names what was wrong: slots
// 0 and 301, a Saturday, no day at all, 30 February, a letter O in the date, and both --slot and
// --date together. None of these writes a result file.
TEST_F(ScreenCommandTest, RefusalsAndBadDaysHaveTheirExitCodes) {
  CliRun refused = RunCli({"screen", "--slot", "100"});
  EXPECT_EQ(refused.code, 3);
  EXPECT_EQ(refused.out, "検索不可：2005/05/20\n保有している過去データが足りないため、この日付では検索出来ません。\n");
  struct Case {
    std::vector<std::string> args;
    const char* mentions;
  };
  const Case cases[] = {{{"screen", "--slot", "0"}, "--slot"},
                        {{"screen", "--slot", "301"}, "--slot"},
                        {{"screen", "--date", "20051231"}, "20051231"},
                        {{"screen"}, "--date"},
                        {{"screen", "--date", "20050230"}, "YYYY-MM-DD"},  // no such day
                        {{"screen", "--date", "2005-12-3O"}, "YYYY-MM-DD"},
                        {{"screen", "--slot", "260", "--date", "20051230"}, "--date"}};
  for (const Case& c : cases) {
    CliRun run = RunCli(c.args);
    EXPECT_EQ(run.code, 2) << c.mentions;
    EXPECT_NE(run.err.find(c.mentions), std::string::npos) << run.err;
  }
  EXPECT_FALSE(ReadWholeFile(ResultFilePath(market.dir())).has_value());
}

TEST_F(ScreenCommandTest, ResultsWithoutAResultFileFail) {
  CliRun run = RunCli({"results"});
  EXPECT_EQ(run.code, 1);
  EXPECT_NE(run.err.find("Kestrova.csv"), std::string::npos);
}

// Fund 7.5 rounds to 8, so the record goes to INPTMP8 at slot 1. Fund numbers 0, 51 and 99999, and
// first slots 0 and 1000, exit with 2. INPTMP1 stays absent because the runs with fund 1 were
// rejected.
TEST_F(ScreenCommandTest, FundRegistersTheListIntoTheWorkingDirectory) {
  ASSERT_EQ(RunCli({"screen", "--slot", "260"}).code, 0);
  testing::TempDir work;
  testing::ScopedCurrentDir cwd(work.path());
  CliRun run = RunCli({"fund", "7.5", "1"});
  ASSERT_EQ(run.code, 0) << run.err;
  EXPECT_EQ(run.out, "登録しました。\n");
  EXPECT_EQ(ReadWholeFile(work.path() + "INPTMP8"), std::string(39, '\0') + EncodeFundRecord(1301, 20051230, 705));
  for (auto [fund, first] : {std::pair{"0", "1"}, {"51", "1"}, {"1", "0"}, {"1", "1000"}, {"99999", "1"}}) {
    EXPECT_EQ(RunCli({"fund", fund, first}).code, 2) << fund << " " << first;
  }
  EXPECT_FALSE(ReadWholeFile(work.path() + "INPTMP1").has_value());
}

// When run without --data-dir, the driver file under XDG_DATA_HOME/kestrova names the data
// directory. The fund file then goes into that folder instead of the working directory.
TEST_F(ScreenCommandTest, FundGoesBesideTheUserFoldersDriver) {
  ASSERT_EQ(RunCli({"screen", "--slot", "260"}).code, 0);
  testing::TempDir work, xdg;
  std::string folder = xdg.path() + "kestrova/";
  ASSERT_TRUE(std::filesystem::create_directory(folder));
  ASSERT_TRUE(WriteDriverFile(folder + "driver", market.dir()));
  testing::ScopedCurrentDir cwd(work.path());
  testing::ScopedEnv env("XDG_DATA_HOME", xdg.path().c_str());
  CliRun run = testing::RunCommand({"fund", "8", "1"});
  ASSERT_EQ(run.code, 0) << run.err;
  EXPECT_EQ(ReadWholeFile(folder + "INPTMP8"), std::string(39, '\0') + EncodeFundRecord(1301, 20051230, 705));
  EXPECT_FALSE(std::filesystem::exists(work.path() + "INPTMP8"));
}

TEST_F(ScreenCommandTest, StudyListsEveryDaysPassesAfterItsSummary) {
  std::string header =
      "局面,対象,日数,銘柄数,成功率(%),+5%到達(%),+10%到達(%),損益中央値(%),日柄中央値,"
      "5日後騰落中央値(%),5日後上昇(%),20日後騰落中央値(%),20日後上昇(%),60日後騰落中央値(%),"
      "60日後上昇(%),高値前下落中央値(%)\n";
  // These are the figures for a phase with no passes.
  std::string none = "0.0,0.0,0.0,0.00,0.0,0.00,0.0,0.00,0.0,0.00,0.0,0.00\n";
  std::string passes = "3,3,100.0,100.0,100.0,55.63,39.0,6.99,100.0,27.97,100.0,55.63,100.0,1.40\n";
  std::string edge = "0.0,0.0,0.0,+22.63,0.0,+3.83,0.0,+12.15,0.0,+22.63,0.0,+1.12\n";
  std::string passesAndEdge = header + "底値圏,合格,0,0," + none + "底値圏,差,,," + none + "技術的反発,合格," + passes +
                              "技術的反発,差,,," + edge + "全体,合格," + passes + "全体,差,,," + edge;
  std::string baseline = "3,6,100.0,100.0,100.0,33.00,39.0,3.16,100.0,15.82,100.0,33.00,100.0,0.28\n";
  CliRun run = RunCli({"study", "--from", "259", "--to", "261", "--oversold", "10", "--format", "csv"});
  ASSERT_EQ(run.code, 0) << run.err;
  // The daily edges and the verdict follow the summaries: the passes' 20-day changes of 26.06, 28.37
  // and 27.97 % against the market's; no day has its 60 later bars.
  std::size_t from = run.out.find("\n# 日ごとの差\n"), to = run.out.find("\nSlot,");
  ASSERT_NE(from, std::string::npos);
  std::string edges = run.out.substr(from, to - from);
  run.out.erase(from, to - from);
  // The 20-day mean is (26.06 + 28.37 + 27.97) / 3 = 27.47, and the market's is (15.82 + 16.97 +
  // 16.76) / 3 = 16.52. That gives 3 days, none unsettled, over 2 years. At 60 days all three are
  // unsettled. Against the flat index 1004, the edge equals the passes' own mean.
  for (const char* line : {"\n全体,20日後,市場全体,27.47,16.52,+10.95,+10.24,+11.65,3,0,2,2\n",
                           "\n全体,60日後,指数1004,0.00,0.00,0.00,0.00,0.00,0,3,0,0\n",
                           "\n# 判定\n20日後の差 +10.95 % (95 %: +10.24〜+11.65), 2 年中 2 年でプラス\n"
                           "20日後の指数1004に対する差 +27.47 % (95 %: +26.07〜+28.87), 2 年中 2 年でプラス\n"}) {
    EXPECT_NE(edges.find(line), std::string::npos) << line << edges;
  }
  EXPECT_EQ(
      run.out,
      "# 検証 2005/12/29〜2006/01/02　売られ過ぎ水準 20\n" + header + "底値圏,合格,0,0," + none +
          "底値圏,市場全体,0,0," + none + "底値圏,差,,," + none + "技術的反発,合格," + passes + "技術的反発,市場全体," +
          baseline + "技術的反発,差,,," + edge + "全体,合格," + passes + "全体,市場全体," + baseline + "全体,差,,," +
          edge + "\n# 売られ過ぎ水準 10\n" + passesAndEdge + "\n# 売られ過ぎ水準 20\n" + passesAndEdge +
          "\n"
          "Slot,Date,Phase,Code,Name,Close,LaterHigh,Gain,HighDate,Bars,Return5,Return20,Return60,Drop,High20,"
          "Unsettled\n"
          "259,2005/12/29,技術的反発,1301,\"極洋              "
          "\",710,1105,395,06/02/24,40,4.93,26.06,55.63,-0.70,26.06,未確定\n"
          "260,2005/12/30,技術的反発,1301,\"極洋              \",705,1105,400,06/02/24,39,7.09,28.37,56.74,1.42,28.37,"
          "未確定\n"
          "261,2006/01/02,技術的反発,1301,\"極洋              \",715,1105,390,06/02/24,38,6.99,27.97,54.55,1.40,27.97,"
          "未確定\n"
          "\n"
          "Slot,Date,Phase,Judged,BaselineSuccess,BaselineMedianGain,BaselineMedianReturn5,BaselineAbove5,"
          "BaselineMedianReturn20,BaselineAbove20,BaselineMedianReturn60,BaselineAbove60,BaselineMedianDrop\n"
          "259,2005/12/29,技術的反発,2,100.0,33.54,3.16,100.0,15.82,100.0,33.54,100.0,-0.21\n"
          "260,2005/12/30,技術的反発,2,100.0,33.94,4.24,100.0,16.97,100.0,33.94,100.0,0.85\n"
          "261,2006/01/02,技術的反発,2,100.0,32.69,4.19,100.0,16.76,100.0,32.69,100.0,0.84\n");
  // The table form: tabs, five levels by default, no pass or baseline lines.
  std::string table = RunCli({"study", "--from", "259", "--to", "261"}).out;
  EXPECT_NE(table.find("全体\t市場全体\t3\t6\t100.0"), std::string::npos);
  for (const char* level : {"10", "15", "20", "25", "30"}) {
    EXPECT_NE(table.find(std::string("# 売られ過ぎ水準 ") + level + "\n"), std::string::npos) << level;
  }
  EXPECT_EQ(table.find("Slot,"), std::string::npos);
}

// A dated listing moves 1301 into another sector on 2005/12/30: its pass of 12/29 counts in the
// first sector, those of 12/30 and 1/2 in the second. Alone in its sector on its days, it is its
// sector's market: its edge over its own sector is nil, over the market that of the daily edges.
TEST_F(ScreenCommandTest, StudyBreaksThePassesDownByTheSectorOfTheirDay) {
  // The listing gives 1301 a new sector from 2005/12/30. 1302 never passes, so its sector gets no
  // line.
  testing::TempDir dir;
  std::string names = dir.path() + "names.csv";
  WriteWholeFile(names,
                 "Date,Code,CompanyName,Sector33Code,Sector33CodeName,MarketCode\n"
                 "2005-12-01,13010,極洋,0050,水産・農林業,0111\n"
                 "2005-12-01,13020,上昇建設,2050,建設業,0111\n"
                 "2005-12-30,13010,極洋,3050,食料品,0111\n");
  CliRun run =
      RunCli({"study", "--from", "259", "--to", "261", "--oversold", "10", "--format", "csv", "--names", names});
  ASSERT_EQ(run.code, 0) << run.err;
  EXPECT_NE(run.out.find("\n# 業種: " + names + " の 2 時点の一覧（2005/12/01〜2005/12/30）から"), std::string::npos)
      << run.out;
  // 20 bars after 12/29 1301 gained 26.06 % and 1302 5.59 %; after 12/30 and 1/2, 28.37 and 27.97 %
  // against 5.57 and 5.56 %.
  for (const char* line :
       {"\n# 業種別\n業種コード,業種,期間,合格数,合格日数,合格平均(%),市場平均(%),市場との差(%),"
        "95%下限,95%上限,業種平均(%),業種内の差(%),業種内95%下限,業種内95%上限,日数,未確定日数,"
        "年数,プラスの年\n",
        "\n0050,水産・農林業,20日後,1,1,26.06,15.82,+10.23,+10.23,+10.23,26.06,0.00,0.00,0.00,1,0,1,1\n",
        "\n3050,食料品,20日後,2,2,28.17,16.87,+11.30,",
        "\n3050,食料品,60日後,2,2,0.00,0.00,0.00,0.00,0.00,0.00,0.00,0.00,0.00,0,2,0,0\n"}) {
    EXPECT_NE(run.out.find(line), std::string::npos) << line << run.out;
  }
  EXPECT_EQ(run.out.find("\n2050,"), std::string::npos);  // no passes in 1302's sector
}

// Each case exits with 2 and prints nothing on stdout. The oversold levels must be comma-separated
// integers from 0 to 100, with no empty items.
TEST_F(ScreenCommandTest, StudyRefusesBadSlotsLevelsAndFormats) {
  for (std::vector<std::string> args : {std::vector<std::string>{"study", "--from", "100"},
                                        {"study", "--to", "300"},
                                        {"study", "--from", "200", "--to", "150"},
                                        {"study", "--format", "xml"},
                                        {"study", "--oversold", "abc"},
                                        {"study", "--oversold", "10,,20"},
                                        {"study", "--oversold", "10,"},
                                        {"study", "--oversold", "101"},
                                        {"study", "--oversold", "-5"},
                                        {"study", "--oversold", "12.5"},
                                        {"study", "--oversold", ""}}) {
    CliRun run = RunCli(args);
    EXPECT_EQ(run.code, 2) << args[1] << " " << args[2];
    EXPECT_TRUE(run.out.empty()) << args[2];
  }
  EXPECT_EQ(RunCli({"study", "--oversold", "10;20"}).err,
            "kestrova-cli: --oversold は 0 から 100 までの整数をコンマで区切って指定してください: '10;20'\n");
}

}  // namespace
}  // namespace kestrova
