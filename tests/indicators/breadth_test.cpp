/*
 * Checks ComputeBreadthRatio against price files of codes 1014 and 1015 written into a temporary
 * directory. The tests cover which slots it writes, the LastBar it leaves in the bars, and how it
 * rounds the ratio. The first test starts from a marked series, so WrittenSlots shows exactly the
 * slots the call wrote.
 */
#include <gtest/gtest.h>

#include "bars_fixture.h"
#include "data/data_writer.h"
#include "indicators/breadth.h"
#include "support/fixture.h"
#include "support/temp_dir.h"

namespace kestrova {
namespace {

using namespace testing;  // the fixtures of kestrova::testing

// Closes of 90 against closes of 100: every 20-bar sum pair is 1800 / 2000, a ratio of 90.
TEST(ComputeBreadthRatio, WritesTheSlotsWithAPositiveDenominatorUpToLastBar) {
  std::vector<PriceRecord> split = FlatSeries(90);
  split[199].adjustPct = 100;  // read with the closes but never applied
  std::vector<PriceRecord> zeroCloses = FlatSeries(100);
  for (int i = 0; i < 30; ++i) zeroCloses[i].close = 0;  // slots 1..30 trade without a close
  std::vector<PriceRecord> tooShort = FlatSeries(100, 1, 19);
  struct Case {
    const char* what;
    std::vector<PriceRecord> numerator, denominator;
    bool denominatorExists;
    std::vector<int> written;
    float lastBar;
  };
  // With zeroCloses, every 20-bar window ending at slots 20 to 30 holds only zero closes. The
  // window ending at 31 is the first with a positive sum.
  const Case cases[] = {
      {"full history", FlatSeries(90), FlatSeries(100), true, SlotRange(20, 300), 300},
      {"adjustment not applied", split, FlatSeries(100), true, SlotRange(20, 300), 300},
      {"denominator ends at 250", FlatSeries(90), FlatSeries(100, 1, 250), true, SlotRange(20, 250), 250},
      {"denominator sums of 0 are skipped", FlatSeries(90), zeroCloses, true, SlotRange(31, 300), 300},
      {"denominator shorter than 20 bars", FlatSeries(90), tooShort, true, {}, 19},
      {"numerator's LastBar when 1015 has no bar", FlatSeries(90, 1, 280), {}, false, {}, 280},
  };
  for (const Case& c : cases) {
    testing::TempDir dir;
    ASSERT_TRUE(WritePriceFile(dir.path(), kWeekly, 1014, c.numerator));
    if (c.denominatorExists) {
      ASSERT_TRUE(WritePriceFile(dir.path(), kWeekly, 1015, c.denominator));
    }
    Series breadth = MarkedSeries();
    BarSeries bars;
    bars.CurrentCode = 1301;
    // The call reads the files of 1014 and 1015 yet must leave CurrentCode at 1301. LastBar
    // follows the denominator, or the numerator when 1015 has no file.
    std::vector<int> written = ComputeBreadthRatio(dir.path(), kWeekly, breadth, bars);
    EXPECT_EQ(written, c.written) << c.what;
    EXPECT_EQ(WrittenSlots(breadth), c.written) << c.what;
    if (!written.empty()) {
      EXPECT_EQ(breadth[written.back()], 90) << c.what;
    }
    EXPECT_EQ(bars.LastBar, c.lastBar) << c.what;
    EXPECT_EQ(bars.CurrentCode, 1301) << c.what;
  }
}

// 20 / 30 x 100 in double, rounded once; a float quotient times 100 would give 66.6666718.
TEST(ComputeBreadthRatio, RoundsTheRatioOnce) {
  testing::TempDir dir;
  ASSERT_TRUE(WritePriceFile(dir.path(), kDaily, 1014, FlatSeries(1)));
  ASSERT_TRUE(WritePriceFile(dir.path(), kDaily, 1015, FlatSeries(1.5f)));
  Series breadth{};
  BarSeries bars;
  ComputeBreadthRatio(dir.path(), kDaily, breadth, bars);
  // 20 × 1 over 20 × 1.5 is 0.666…; times 100 that is 66.666…, whose nearest float is 66.6666641f.
  EXPECT_EQ(breadth[100], 66.6666641f);
}

}  // namespace
}  // namespace kestrova
