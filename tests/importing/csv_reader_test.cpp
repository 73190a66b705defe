#include "importing/csv_reader.h"

#include <gtest/gtest.h>

#include "importing/quote_fixture.h"
#include "support/temp_dir.h"

namespace kestrova {
namespace {

std::vector<std::string> RowOf(const std::string& line) {
  testing::TempDir temp;
  testing::WriteText(temp.path() + "f.csv", "A,B,C\r\n" + line + "\r\n");
  CsvReader csv;
  EXPECT_TRUE(csv.Open(temp.path() + "f.csv"));
  std::vector<std::string_view> fields;
  EXPECT_TRUE(csv.NextRow(fields));
  return {fields.begin(), fields.end()};
}

TEST(CsvReader, SplitsFieldsWithAndWithoutQuotes) {
  struct Case {
    std::string line;
    std::vector<std::string> fields;
  };
  const Case cases[] = {
      {"1,2,3", {"1", "2", "3"}},
      {" 1 ,\t2, 3", {"1", "2", "3"}},                               // blanks around a field
      {"1,,", {"1", "", ""}},                                        // empty fields
      {"7203,\"Toyota, Motor\",3", {"7203", "Toyota, Motor", "3"}},  // a comma inside quotes
      {"1, \"say \"\"hi\"\"\" ,3", {"1", "say \"hi\"", "3"}},        // doubled quotes, blanks outside
      {"\"a\",b\"c,3", {"a", "b\"c", "3"}},                          // a quote inside a field is a character
      {"1,2,\"3", {"1", "2", "3"}},                                  // an unclosed quote runs to the line's end
  };
  for (const Case& test : cases) EXPECT_EQ(RowOf(test.line), test.fields) << test.line;
}

TEST(CsvReader, ShowsValuesCutAtWholeCharacters) {
  std::string kana;
  for (int i = 0; i < 41; ++i) kana += "あ";
  EXPECT_EQ(ShownValue(kana), kana.substr(0, 40 * 3) + "…");
  EXPECT_EQ(ShownValue(kana.substr(0, 40 * 3)), kana.substr(0, 40 * 3));
  EXPECT_EQ(ShownValue("12x"), "12x");
}

}  // namespace
}  // namespace kestrova
