/*
 * Runs the series and breadth commands in a separate process over a temporary data directory and
 * checks their printed output. The expected values are either computed in-process or fixed by
 * hand. Before every test the fixture writes one daily calendar and three daily price files: a
 * wavy stock 1004 with one adjustment, and the flat codes 1014 and 1015 that the breadth ratio
 * divides. No weekly calendar is written.
 */
#include <gtest/gtest.h>

#include <map>
#include <sstream>

#include "bars_fixture.h"
#include "cli/cli.h"
#include "data/bar_series.h"
#include "data/data_writer.h"
#include "data/formats.h"
#include "indicators/indicator_pass.h"
#include "indicators/oscillators.h"
#include "screening/high_scan.h"
#include "support/cli_run.h"
#include "support/fixture.h"
#include "support/temp_dir.h"

namespace kestrova {
namespace {

using testing::CliRun;
using testing::FlatSeries;
using testing::RunCommand;
using testing::Split;
using testing::TempDir;

// The price records of the raw bars of `bars`.
std::vector<PriceRecord> Records(const BarSeries& bars) {
  // Record k holds slot k + 1, so slot 0 of the bars is never copied and the adjustment field
  // stays 0.
  std::vector<PriceRecord> records(kSlots);
  for (int slot = 1; slot <= kSlots; ++slot) {
    records[slot - 1] = {bars.OpenRaw[slot],  bars.HighRaw[slot], bars.LowRaw[slot],
                         bars.CloseRaw[slot], bars.Volume[slot],  0};
  }
  return records;
}

class IndicatorCommandsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(WriteCalendar(dir.path(), kDaily, testing::WeekdayCalendar(20050103)));
    std::vector<PriceRecord> wavy = Records(testing::WavyBars(3, 290));
    // Index 149 is slot 150, so the stock carries one adjustment partway through its bars.
    wavy[149].adjustPct = 10;
    ASSERT_TRUE(WritePriceFile(dir.path(), kDaily, 1004, wavy));
    ASSERT_TRUE(WritePriceFile(dir.path(), kDaily, 1014, FlatSeries(90)));
    // 1015 ends at slot 250, which becomes the breadth command's last_bar.
    ASSERT_TRUE(WritePriceFile(dir.path(), kDaily, 1015, FlatSeries(100, 1, 250)));
  }
  TempDir dir;
};

// Every column holds the series of its name, as the market phase check and the stock criterion
// compute them in a fresh process.
TEST_F(IndicatorCommandsTest, SeriesWithIndicatorsPrintsEverySeriesUnderItsName) {
  CliRun run = RunCommand({"series", "1004", "--indicators", "--data-dir", dir.path()});
  ASSERT_EQ(run.code, 0) << run.err;
  std::vector<std::string> lines = Split(run.out, '\n');
  // One comment line, one header line, then one line for each slot from 1 to 300.
  ASSERT_EQ(lines.size(), 302u);
  EXPECT_EQ(lines[0], "# code=1004 timeframe=daily first_bar=3 last_bar=290");
  std::vector<std::string> header = Split(lines[1], ',');
  ASSERT_EQ(header.size(), 13u + 29u);
  EXPECT_EQ(header[12], "AdjClose");

  Workspace ws;
  ws.bars.CurrentCode = 1004;
  // The expected values follow the command's order of steps: load, adjust, indicator pass, high
  // scan, then the criterion oscillators and their combination per slot.
  LoadBarSeries(dir.path(), kDaily, ws.bars);
  AdjustBarSeries(ws.bars);
  IndicatorPass(ws.bars, ws.indicators, ws.codes);
  ScanHighs(ws.bars, ws.BarsSinceHigh60);
  Series rsi{}, rci{}, combo{};
  CriterionOscillators(ws.bars, rsi, rci);
  for (int slot = 1; slot <= kSlots; ++slot) combo[slot] = ComboOsc(rsi[slot], rci[slot]);
  const IndicatorSeries& i = ws.indicators;
  const StateCodes& c = ws.codes;
  const std::map<std::string, const Series*> expected = {
      {"CostShort", &i.CostShort},
      {"CostMid", &i.CostMid},
      {"CostLong", &i.CostLong},
      {"RawElasticShort", &i.RawElasticShort},
      {"RawElasticMid", &i.RawElasticMid},
      {"RawElasticLong", &i.RawElasticLong},
      {"ElasticShort", &i.ElasticShort},
      {"ElasticMid", &i.ElasticMid},
      {"ElasticLong", &i.ElasticLong},
      {"MShort", &i.MShort},
      {"MMid", &i.MMid},
      {"CrossRawElasticShort", &c.CrossRawElasticShort},
      {"DirElasticShort", &c.DirElasticShort},
      {"DirElasticMid", &c.DirElasticMid},
      {"DirElasticLong", &c.DirElasticLong},
      {"DirMShort", &c.DirMShort},
      {"DirMMid", &c.DirMMid},
      {"CrossCostShortMid", &c.CrossCostShortMid},
      {"BarsSinceDeadCross", &c.BarsSinceDeadCross},
      {"CandleDir", &c.CandleDir},
      {"DirAdjHigh", &c.DirAdjHigh},
      {"DirAdjLow", &c.DirAdjLow},
      {"CrossElasticShortMid", &c.CrossElasticShortMid},
      {"CrossElasticMidLong", &c.CrossElasticMidLong},
      {"CrossElasticShortLong", &c.CrossElasticShortLong},
      {"BarsSinceHigh60", &ws.BarsSinceHigh60},
      {"Rsi", &rsi},
      {"Rci", &rci},
      {"ComboOsc", &combo},
  };
  for (int slot = 1; slot <= kSlots; ++slot) {
    std::vector<std::string> cells = Split(lines[slot + 1], ',');
    ASSERT_EQ(cells.size(), header.size()) << slot;
    // Columns 0 to 12 are bar columns. Every later header must name exactly one expected series,
    // and each cell must equal that series' value as formatted by FormatShortestFloat.
    for (std::size_t k = 13; k < header.size(); ++k) {
      ASSERT_EQ(expected.count(header[k]), 1u) << header[k];
      EXPECT_EQ(cells[k], FormatShortestFloat((*expected.at(header[k]))[slot])) << header[k] << " " << slot;
    }
  }
  std::vector<std::string> first = Split(lines[2], ',');
  EXPECT_EQ(first.back(), "25");  // slot 1: neither oscillator wrote it
}

TEST_F(IndicatorCommandsTest, BreadthPrintsTheRatioAndTheWrittenSlots) {
  CliRun run = RunCommand({"breadth", "--data-dir", dir.path()});
  ASSERT_EQ(run.code, 0) << run.err;
  std::vector<std::string> lines = Split(run.out, '\n');
  ASSERT_EQ(lines.size(), 302u);
  EXPECT_EQ(lines[0], "# last_bar=250");
  EXPECT_EQ(lines[1], "Slot,CalendarDate,BreadthRatio,Written");
  // Slots 1 to 19 have no full 20-bar window and print 0 with Written 0. Slots 20 to 250 print 90,
  // and slot 251 lies past last_bar.
  EXPECT_EQ(lines[2], "1,20050103,0,0");
  EXPECT_EQ(lines[20], "19,20050127,0,0");
  EXPECT_EQ(lines[21], "20,20050128,90,1");
  EXPECT_EQ(lines[251], "250,20051216,90,1");
  EXPECT_EQ(lines[252], "251,20051219,0,0");
}

TEST_F(IndicatorCommandsTest, BreadthErrorsNameTheArgumentOrFile) {
  struct Case {
    std::vector<std::string> args;
    int code;
    const char* mentions;
  };
  // Exit code 2 marks a bad command line: a code argument, an unknown timeframe or the
  // --indicators flag. Exit code 1 marks a missing file: the fixture wrote no date.wek, so the
  // weekly run names it.
  const Case cases[] = {
      {{"breadth", "1014", "--data-dir", dir.path()}, 2, "CODE"},
      {{"breadth", "--timeframe", "hourly", "--data-dir", dir.path()}, 2, "hourly"},
      {{"breadth", "--indicators", "--data-dir", dir.path()}, 2, "--indicators"},
      {{"breadth", "--timeframe", "weekly", "--data-dir", dir.path()}, 1, "date.wek"},
  };
  for (const Case& c : cases) {
    CliRun run = RunCommand(c.args);
    EXPECT_EQ(run.code, c.code) << c.args[1];
    EXPECT_NE(run.err.find(c.mentions), std::string::npos) << run.err;
    // A failing command prints nothing to stdout.
    EXPECT_TRUE(run.out.empty());
  }
}

}  // namespace
}  // namespace kestrova
