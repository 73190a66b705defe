/*
 * Checks TrimBlanks and the CSV splitter against tables of cases, printing each failing input
 * after its check so it can be found.
 */
#include "data/text_fields.h"

#include <gtest/gtest.h>

namespace kestrova {
namespace {

TEST(TrimBlanks, DropsOnlyTheGivenCharactersAtEitherEnd) {
  struct Case {
    std::string_view text, blanks, trimmed;
  };
  const Case cases[] = {
      {" \t7203 \t", kBlanks, "7203"},
      {"  トヨタ 自動車  ", kBlanks, "トヨタ 自動車"},  // blanks inside stay
      {"\t12 ", " ", "\t12"},                           // a tab is kept when only spaces are blanks
      {" \r\nkey\r\n", " \t\r\n", "key"},
      {"   ", kBlanks, ""},
      {"", kBlanks, ""},
  };
  // TrimBlanks takes the blank set as an argument rather than a fixed one, so each case names the
  // set it trims with.
  for (const Case& c : cases) EXPECT_EQ(TrimBlanks(c.text, c.blanks), c.trimmed) << '"' << c.text << '"';
}

TEST(SplitCsvLine, UnquotesFieldsAndTellsTheOneLeftOpen) {
  struct Case {
    std::string_view line;
    std::vector<std::string> fields;
    int unclosed;
  };
  // The third value is what SplitCsvLine returns: the index of the field whose quote never closed,
  // or -1 when every quote closes. Unquoted fields lose their blanks, a trailing comma adds an
  // empty field, and a quote inside an unquoted field stays a plain character.
  const Case cases[] = {
      {"", {""}, -1},
      {" 1 ,\t2,,", {"1", "2", "", ""}, -1},
      {"7203,\"Toyota, Motor\",3", {"7203", "Toyota, Motor", "3"}, -1},
      {"1, \"say \"\"hi\"\"\" ,3", {"1", "say \"hi\"", "3"}, -1},
      {"\"a\",b\"c", {"a", "b\"c"}, -1},
      {"1,\"2,3", {"1", "2,3"}, 1},  // an open quote takes the rest of the line
  };
  for (const Case& c : cases) {
    std::vector<std::string_view> fields;
    // The scratch string is passed alongside the views, so a field whose doubled quotes were
    // collapsed can still be handed back as a view.
    std::string scratch;
    EXPECT_EQ(SplitCsvLine(c.line, fields, scratch), c.unclosed) << c.line;
    EXPECT_EQ(std::vector<std::string>(fields.begin(), fields.end()), c.fields) << c.line;
    // CsvFields must give the same fields as the view-based splitter, case by case.
    EXPECT_EQ(CsvFields(c.line), c.fields) << c.line;
  }
}

}  // namespace
}  // namespace kestrova
