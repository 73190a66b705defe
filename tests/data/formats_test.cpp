/*
 * Tests the text formatting helpers. Floats and doubles print as their shortest plain decimals,
 * which read back to the same value and never use exponents. Dates print in long and short
 * layouts. Whole numbers round halves away from zero, fixed decimals round the stored binary value
 * with ties to even, and right alignment counts characters.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>
#include <vector>

#include "data/formats.h"

namespace kestrova {
namespace {

TEST(Formats, ShortestPlainDecimals) {
  struct Case {
    float value;
    const char* text;
  };
  // 99999.99f prints as the shortest digits that pick out that float, not its full binary
  // expansion. 1e10f and 16777216 (2^24) still print without an exponent.
  const Case cases[] = {
      {1234.0f, "1234"},
      {1234.5f, "1234.5"},
      {1234.6f, "1234.6"},
      {200000.0f, "200000"},
      {100000.0f, "100000"},
      {123456.5f, "123456.5"},
      {1000000.0f, "1000000"},
      {16777216.0f, "16777216"},
      {1e10f, "10000000000"},
      {99999.99f, "99999.99"},
      {999.9f, "999.9"},
      {0.1f, "0.1"},
      {0.00001f, "0.00001"},
      {0.000123f, "0.000123"},
      {-0.5f, "-0.5"},
      {-200000.0f, "-200000"},
      {0.0f, "0"},
  };
  for (const Case& c : cases) EXPECT_EQ(FormatShortestFloat(c.value), c.text) << c.text;
  EXPECT_EQ(FormatShortestDouble(1234.6), "1234.6");
  EXPECT_EQ(FormatShortestDouble(200000.0), "200000");
  // A double of 1e21 also prints plain, with all its zeros.
  EXPECT_EQ(FormatShortestDouble(1e21), "1000000000000000000000");
  EXPECT_EQ(FormatWhole(1e20), "100000000000000000000");
}

// Around every power of ten, the text is plain and reads back to the very value, at both extremes too.
TEST(Formats, PlainDecimalsReadBackExactly) {
  // The float extremes give the longest texts: about 39 digits for the maximum, and a long run of
  // zeros after the point for the smallest denormal.
  std::vector<float> values = {std::numeric_limits<float>::max(), std::numeric_limits<float>::denorm_min(),
                               -std::numeric_limits<float>::max()};
  // Covers 1e-6 up to 1e12, each power with the float just below and just above it and its
  // negative.
  for (float power = 1e-6f; power < 1e13f; power *= 10) {
    values.insert(values.end(), {power, std::nextafter(power, 0.0f), std::nextafter(power, 2 * power), -power});
  }
  for (float value : values) {
    std::string text = FormatShortestFloat(value);
    // Only digits, minus and point may appear, which rules out exponent notation.
    EXPECT_EQ(text.find_first_not_of("-0123456789."), std::string::npos) << text;
    EXPECT_EQ(std::strtof(text.c_str(), nullptr), value) << text;
  }
  std::string smallest = FormatShortestDouble(std::numeric_limits<double>::denorm_min());
  EXPECT_EQ(std::strtod(smallest.c_str(), nullptr), std::numeric_limits<double>::denorm_min());
}

TEST(Formats, Dates) {
  EXPECT_EQ(FormatDateSlashes(20051230), "2005/12/30");
  // Zero prints as all zero digits rather than being refused.
  EXPECT_EQ(FormatDateSlashes(0), "0000/00/00");
  EXPECT_EQ(FormatShortDate(20051230), "05/12/30");
  // The short form keeps the last two digits of the year, so 1999 and 2000 become 99 and 00.
  EXPECT_EQ(FormatShortDate(19991230), "99/12/30");
  EXPECT_EQ(FormatShortDate(20000104), "00/01/04");
}

TEST(Formats, WholeNumbersRoundHalvesAwayFromZero) {
  struct Case {
    double value;
    const char* text;
  };
  // 12.5 and −12.5 go to 13 and −13, unlike the ties-to-even rule of FormatFixed below.
  const Case cases[] = {{12.5, "13"}, {-12.5, "-13"}, {12.49, "12"}, {-35, "-35"}, {0.4, "0"}, {1234567, "1234567"}};
  for (const Case& c : cases) EXPECT_EQ(FormatWhole(c.value), c.text) << c.value;
}

TEST(Formats, FixedDecimalsRoundTheStoredValueTiesToEven) {
  struct Case {
    double value;
    int decimals;
    bool plusSign;
    const char* text;
  };
  const Case cases[] = {
      {12.345, 2, false, "12.35"},                               // 12.345 is stored a little above the tie
      {0.125, 2, false, "0.12"},                                 // an exact tie goes to the even digit
      {0.375, 2, false, "0.38"},   {-0.001, 2, false, "-0.00"},  // the sign stays with a value that rounds to zero
      {7, 1, false, "7.0"},        {1e20, 2, false, "100000000000000000000.00"},
      {3.456, 2, true, "+3.46"},   {0, 2, true, "+0.00"},
      {-0.0, 2, true, "-0.00"},    {-3.456, 2, true, "-3.46"},
  };
  // plusSign puts "+" before zero and positive values, while −0.0 keeps its minus.
  for (const Case& c : cases) EXPECT_EQ(FormatFixed(c.value, c.decimals, c.plusSign), c.text) << c.value;
}

TEST(Formats, AlignRightPadsByCharactersAndNeverCuts) {
  EXPECT_EQ(AlignRight("12", 4), "  12");
  EXPECT_EQ(AlignRight("-1234", 6), " -1234");
  EXPECT_EQ(AlignRight("1234567", 6), "1234567");
  // The two characters fill two places of the width, whatever their byte length, so two blanks are
  // added. Text longer than the width is returned whole.
  EXPECT_EQ(AlignRight("日柄", 4), "  日柄");
}

}  // namespace
}  // namespace kestrova
