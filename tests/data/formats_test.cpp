#include <gtest/gtest.h>

#include "data/formats.h"

namespace kestrova {
namespace {

TEST(Formats, ShortestFloatText) {
  EXPECT_EQ(FormatShortestFloat(1234.0f), "1234");
  EXPECT_EQ(FormatShortestFloat(1234.5f), "1234.5");
  EXPECT_EQ(FormatShortestFloat(0.1f), "0.1");
  EXPECT_EQ(FormatShortestFloat(1234.6f), "1234.6");
  EXPECT_EQ(FormatShortestFloat(-0.5f), "-0.5");
  EXPECT_EQ(FormatShortestDouble(1234.6), "1234.6");
}

TEST(Formats, Dates) {
  EXPECT_EQ(FormatDateSlashes(20051230), "2005/12/30");
  EXPECT_EQ(FormatDateSlashes(0), "0000/00/00");
  EXPECT_EQ(FormatShortDate(20051230), "05/12/30");
  EXPECT_EQ(FormatShortDate(19991230), "99/12/30");
  EXPECT_EQ(FormatShortDate(20000104), "00/01/04");
}

TEST(Formats, WholeNumbersRoundHalvesAwayFromZero) {
  struct Case { double value; const char* text; };
  const Case cases[] = {{12.5, "13"}, {-12.5, "-13"}, {12.49, "12"}, {-35, "-35"}, {0.4, "0"}, {1234567, "1234567"}};
  for (const Case& c : cases) EXPECT_EQ(FormatWhole(c.value), c.text) << c.value;
}

TEST(Formats, AlignRightPadsByCharactersAndNeverCuts) {
  EXPECT_EQ(AlignRight("12", 4), "  12");
  EXPECT_EQ(AlignRight("-1234", 6), " -1234");
  EXPECT_EQ(AlignRight("1234567", 6), "1234567");
  EXPECT_EQ(AlignRight("日柄", 4), "  日柄");
}

}  // namespace
}  // namespace kestrova
