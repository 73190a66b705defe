// Data directories that cannot be right, through the command line: each one is refused with a line
// naming the file at fault, and the result file of the last search stays byte for byte as it was.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>

#include "data/calendar.h"
#include "data/file_io.h"
#include "data/result_file.h"
#include "data/stock_table.h"
#include "screening/market_fixture.h"
#include "support/cli_run.h"
#include "support/fixture.h"

namespace kestrova {
namespace {

using testing::CalendarFileText;
using testing::CliRun;
using testing::DatelessCalendarText;
using testing::FallThenRise;
using testing::kSlot20051230;
using testing::MarketFixture;

void PutCalendar(const std::string& dir, const std::string& text) {
  ASSERT_TRUE(WriteWholeFile(dir + CalendarFileName(kDaily), text));
}

struct Damage {
  const char* what;
  std::function<void(const std::string& dir)> apply;
  std::vector<std::string> args;  // --data-dir DIR follows unless the arguments hold their own
  int code;
  std::string named;  // a file name (or option) the error line names
};

std::string PriceFile(int code) { return "d/1/d" + std::to_string(code); }

const std::vector<Damage>& Damages() {
  auto remove = [](std::string relative) {
    return [relative](const std::string& dir) { std::filesystem::remove_all(dir + relative); };
  };
  auto calendar = [](std::string text) { return [text](const std::string& dir) { PutCalendar(dir, text); }; };
  const std::vector<std::string> screen = {"screen", "--slot", "220"};
  static const std::vector<Damage> damages = {
      {"calendar cut to 100 items", calendar(CalendarFileText(100)), screen, 1, "date.day"},
      {"calendar item that is not a number", calendar(CalendarFileText(300, 40, "5l230")), screen, 1, "date.day"},
      {"calendar without a date", calendar(DatelessCalendarText()), screen, 1, "date.day"},
      {"calendar cut short, breadth", calendar(CalendarFileText(250)), {"breadth"}, 1, "date.day"},
      {"calendar cut short, study", calendar(CalendarFileText(250)), {"study"}, 1, "date.day"},
      {"missing name file", remove("index1"), screen, 1, "index1"},
      {"truncated name file",
       [](const std::string& dir) { std::filesystem::resize_file(NameFilePath(dir, 1), 301 * 20 + 7); }, screen, 1,
       "index1"},
      {"name file that is a folder",
       [](const std::string& dir) {
         std::filesystem::remove(NameFilePath(dir, 1));
         std::filesystem::create_directory(NameFilePath(dir, 1));
       },
       screen, 1, "index1"},
      {"missing name file, study", remove("index1"), {"study", "--from", "260", "--to", "260"}, 1, "index1"},
      {"missing 1004, screen", remove(PriceFile(1004)), screen, 1, "d1004"},
      {"missing 1004, breadth", remove(PriceFile(1004)), {"breadth"}, 1, "d1004"},
      {"missing 1014, study", remove(PriceFile(1014)), {"study"}, 1, "d1014"},
      {"missing 1015, breadth", remove(PriceFile(1015)), {"breadth"}, 1, "d1015"},
      {"empty --data-dir", [](const std::string&) {}, {"screen", "--slot", "220", "--data-dir", ""}, 2, "--data-dir"},
  };
  return damages;
}

TEST(DamagedDataDir, IsRefusedNamingTheFileAndKeepsTheLastResult) {
  for (const Damage& damage : Damages()) {
    MarketFixture market;
    market.AddStock(1301, "極洋", FallThenRise(2000, 5, kSlot20051230, 10));
    market.WriteTable({1301});
    ASSERT_TRUE(WriteResultFile(market.dir(), 20051230, {{1, 1301, "極洋              ", 705}}));
    const std::optional<std::string> previous = ReadWholeFile(ResultFilePath(market.dir()));
    damage.apply(market.dir());
    std::vector<std::string> args = damage.args;
    if (std::find(args.begin(), args.end(), "--data-dir") == args.end()) {
      args.insert(args.end(), {"--data-dir", market.dir()});
    }

    CliRun run = testing::RunCommand(args);
    EXPECT_EQ(run.code, damage.code) << damage.what;
    EXPECT_EQ(testing::Split(run.err).size(), 1u) << damage.what << ": " << run.err;
    EXPECT_NE(run.err.find(damage.named), std::string::npos) << damage.what << ": " << run.err;
    EXPECT_EQ(ReadWholeFile(ResultFilePath(market.dir())), previous) << damage.what;
  }
}

// A slot without a date inside an otherwise sound calendar is a day that cannot be searched: the
// refusal without a date in its title. What such a slot decodes to (20000000) is no date to ask for.
TEST(DamagedDataDir, SlotWithoutADateIsRefusedAsADayThatCannotBeSearched) {
  MarketFixture market;
  market.AddStock(1301, "極洋", FallThenRise(2000, 5, kSlot20051230, 10));
  market.WriteTable({1301});
  PutCalendar(market.dir(), CalendarFileText(300, kSlot20051230, "0"));
  CliRun run = testing::RunCommand({"screen", "--slot", "260", "--data-dir", market.dir()});
  EXPECT_EQ(run.code, 3);
  EXPECT_EQ(run.out, "検索不可：\n保有している過去データが足りないため、この日付では検索出来ません。\n");
  CliRun noDate = testing::RunCommand({"screen", "--date", "20000000", "--data-dir", market.dir()});
  EXPECT_EQ(noDate.code, 2);
  EXPECT_EQ(noDate.out, "");
  EXPECT_FALSE(ReadWholeFile(ResultFilePath(market.dir())).has_value());
  EXPECT_EQ(testing::RunCommand({"screen", "--slot", "261", "--data-dir", market.dir()}).code, 0);
}

}  // namespace
}  // namespace kestrova
