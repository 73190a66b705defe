#include <gtest/gtest.h>

#include <cmath>

#include "data/cp932.h"
#include "data/text_items.h"

namespace kestrova {
namespace {

TEST(ParseLeadingNumber, ReadsTheLongestLeadingDecimalNumber) {
  struct Case {
    const char* text;
    std::optional<double> value;
  };
  const Case cases[] = {
      {"12", 12},          {"  -3.5e2x", -350}, {"+7.25", 7.25},       {"12abc", 12},      {".5", 0.5},
      {"1e", 1},           {"6.5 ", 6.5},       {"abc", std::nullopt}, {"", std::nullopt}, {"-", std::nullopt},
      {".", std::nullopt}, {"1e999", HUGE_VAL}, {"1e-999", 0},
  };
  for (const Case& c : cases) EXPECT_EQ(ParseLeadingNumber(c.text), c.value) << c.text;
}

TEST(TextItemReader, SplitsNumbersAtCommasBlanksAndLineEnds) {
  TextItemReader items("1,2 3\r\n4 , 5\n\n,x7,\r\n");
  std::vector<double> read;
  while (!items.AtEnd()) read.push_back(items.NextNumber());
  // The empty item after the blank line reads as 0, as does the non-numeric "x7".
  EXPECT_EQ(read, (std::vector<double>{1, 2, 3, 4, 5, 0, 0}));
}

TEST(TextItemReader, TellsANumberItemFromOneThatOnlyBeginsWithANumber) {
  TextItemReader items("51230,-3.5e2 +7 1e999 12abc \"51230\" . 1e x\r\n");
  struct Expected {
    double value;
    bool isNumber;
  };
  const Expected expected[] = {{51230, true}, {-350, true}, {7, true},  {HUGE_VAL, true}, {12, false},
                               {0, false},    {0, false},   {1, false}, {0, false}};
  for (const Expected& e : expected) {
    TextItemReader::NumberItem item = items.NextNumberItem();
    EXPECT_EQ(item.value, e.value);
    EXPECT_EQ(item.isNumber, e.isNumber) << e.value;
  }
  EXPECT_TRUE(items.AtEnd());
}

TEST(TextItemReader, ReadsQuotedAndPlainTextItems) {
  TextItemReader items("  \"C:/data, main/\" ,plain text  ,last\r\n");
  EXPECT_EQ(items.NextText(), "C:/data, main/");
  EXPECT_EQ(items.NextText(), "plain text");
  EXPECT_EQ(items.NextText(), "last");
  EXPECT_TRUE(items.AtEnd());
  EXPECT_EQ(items.NextText(), "");
  EXPECT_EQ(items.NextNumber(), 0);
}

TEST(TextItemReader, UnterminatedQuoteRunsToTheEnd) {
  TextItemReader items("\"/data/dir");
  EXPECT_EQ(items.NextText(), "/data/dir");
  EXPECT_TRUE(items.AtEnd());
}

TEST(Cp932, RoundTripsJapaneseText) {
  const std::string name = "日本製作所ＡＢ１ｶﾅ";
  std::string bytes = EncodeCp932(name);
  EXPECT_EQ(bytes.size(), 18u);  // 8 double-byte characters and two half-width katakana
  EXPECT_EQ(DecodeCp932(bytes), name);
}

TEST(Cp932, InvalidOrCutSequencesBecomeReplacementCharacters) {
  EXPECT_EQ(DecodeCp932("A\x82"), "A\xEF\xBF\xBD");  // cut lead byte
  EXPECT_EQ(DecodeCp932("\xFF"
                        "B"),
            "\xEF\xBF\xBD"
            "B");  // never a lead byte
  EXPECT_EQ(EncodeCp932("a\xF0\x9F\x98\x80"
                        "b"),
            "a?b");                         // emoji has no CP932 form
  EXPECT_EQ(EncodeCp932("\xE3\x81"), "?");  // cut UTF-8
}

// Decoding takes one character at a time and encoding copies ASCII past the converter; either way the
// text must come out as converting it whole gives it: the second byte of a double-byte character may be
// ASCII, and a bad byte is read again as the start of the next character.
TEST(Cp932, ConvertsAsConvertingTheWholeTextDoes) {
  struct Case {
    const char* in;
    const char* out;
  };
  const Case decoded[] = {
      {"\x81\x40", "\xE3\x80\x80"},  // ideographic space
      {"\x81"
       "A",
       "\xE3\x80\x81"},  // second byte 'A'
      {"\x88\x9F"
       "A",
       "\xE4\xBA\x9C"
       "A"},                             // lead-range second byte, then ASCII
      {"\x81\x7F", "\xEF\xBF\xBD\x7F"},  // bad second byte is read again as ASCII
      {"\x81\x20\x81\x40 ", "\xEF\xBF\xBD \xE3\x80\x80 "},
      {"\x81\xFD"
       "A",
       "\xEF\xBF\xBD\xEF\xBF\xBD"
       "A"},
      {"\x82\xA0\x82", "\xE3\x81\x82\xEF\xBF\xBD"},  // cut at the end
      {"\xB1", "\xEF\xBD\xB1"},                      // half-width katakana
      {"\\~\"", "\\~\""},
  };
  for (const Case& c : decoded) EXPECT_EQ(DecodeCp932(c.in), c.out) << c.in;
  const Case encoded[] = {
      {"\xE3\x81\x82", "\x82\xA0"},
      {"\xE3\x81"
       "A",
       "?A"},  // cut before ASCII
      {"\x80\x80"
       "A",
       "??A"},
      {"\xC0\xAF", "?"},  // overlong
      {"\xEF\xBC\x8D"
       "1",
       "\x81\x7C"
       "1"},
  };
  for (const Case& c : encoded) EXPECT_EQ(EncodeCp932(c.in), c.out) << c.in;
  for (int byte = 0; byte < 0x80; ++byte) {
    std::string ascii(1, static_cast<char>(byte));
    EXPECT_EQ(DecodeCp932(ascii), ascii);
    EXPECT_EQ(EncodeCp932(ascii), ascii);
  }
}

TEST(Cp932, CountsAndFitsCharactersNotBytes) {
  EXPECT_EQ(CountChars("日本a"), 3u);
  EXPECT_EQ(FirstChars("日本製作所", 2), "日本");
  EXPECT_EQ(FirstChars("ab", 7), "ab");
  EXPECT_EQ(FitToChars("日本", 4), "日本  ");
  EXPECT_EQ(FitToChars("日本製作所", 3), "日本製");
}

}  // namespace
}  // namespace kestrova
