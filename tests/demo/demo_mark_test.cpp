#include "demo/demo_mark.h"

#include <gtest/gtest.h>

#include <cstdio>

#include "data/bar_series.h"
#include "data/data_writer.h"
#include "data/file_io.h"
#include "demo/demo_market.h"
#include "support/fixture.h"
#include "support/temp_dir.h"

namespace kestrova {
namespace {

// A generated market says it is the demo until quotes are written over its market series or its
// calendar, or the mark is removed; a directory that was never generated is no demo.
TEST(DemoMark, TellsTheGeneratedMarketUntilItsFilesAreReplaced) {
  testing::TempDir dir;
  ASSERT_TRUE(GenerateDemoMarket(dir.path(), {20, 5, 20051230}));
  EXPECT_TRUE(IsDemoMarket(dir.path()));
  std::string mark = ReadWholeFile(dir.path() + kDemoMarkFile).value();

  ASSERT_TRUE(WritePriceFile(dir.path(), kDaily, 1015, testing::FlatSeries(100)));
  EXPECT_FALSE(IsDemoMarket(dir.path()));
  ASSERT_TRUE(WriteDemoMark(dir.path()));
  EXPECT_TRUE(IsDemoMarket(dir.path()));
  ASSERT_TRUE(WriteCalendar(dir.path(), kDaily, testing::WeekdayCalendar(20040105)));
  EXPECT_FALSE(IsDemoMarket(dir.path()));

  ASSERT_TRUE(WriteDemoMark(dir.path()));
  std::remove((dir.path() + kDemoMarkFile).c_str());
  EXPECT_FALSE(IsDemoMarket(dir.path()));
  testing::TempDir empty;
  EXPECT_FALSE(IsDemoMarket(empty.path()));
  EXPECT_FALSE(WriteDemoMark(empty.path()));  // nothing to take the fingerprint of
}

}  // namespace
}  // namespace kestrova
