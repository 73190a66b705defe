/*
 * Tests of the command line's global parsing, run through RunCommand, which gives the exit code
 * and the captured stdout and stderr. The fixture writes a weekday daily calendar and one flat
 * price file for code 1004 in a temporary directory, enough for `series 1004` to succeed. The
 * tests compare outputs and exit codes across placements of --data-dir, bad global options,
 * general and per-command help, and the version request.
 */
#include <gtest/gtest.h>

#include "cli/cli.h"
#include "data/data_writer.h"
#include "data/file_io.h"
#include "data/result_file.h"
#include "data/workspace.h"
#include "support/cli_run.h"
#include "support/fixture.h"
#include "support/temp_dir.h"

namespace kestrova {
namespace {

using testing::CliRun;
using testing::RunCommand;
using testing::Split;
using testing::TempDir;

// Each is looked for in the general help as a line made of two spaces, the name and a space.
const std::vector<std::string> kCommands = {"breadth", "demo-data", "fetch",  "fund", "import",
                                            "results", "screen",    "series", "study"};

class CommandLineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(WriteCalendar(dir.path(), kDaily, testing::WeekdayCalendar(20050103)));
    ASSERT_TRUE(WritePriceFile(dir.path(), kDaily, 1004, testing::FlatSeries(1000, 5, 280)));
  }
  TempDir dir;
};

TEST_F(CommandLineTest, DataDirMayStandBeforeTheCommand) {
  // The output with --data-dir after the command is the reference that every other placement must
  // match byte for byte.
  CliRun after = RunCommand({"series", "1004", "--data-dir", dir.path()});
  ASSERT_EQ(after.code, 0) << after.err;
  const std::vector<std::vector<std::string>> placements = {
      {"--data-dir", dir.path(), "series", "1004"},
      {"--data-dir", dir.path(), "series", "1004", "--timeframe", "daily"},
      // The command's own option wins over the one before it.
      {"--data-dir", dir.path() + "missing/", "series", "1004", "--data-dir", dir.path()},
  };
  for (const auto& args : placements) {
    CliRun run = RunCommand(args);
    EXPECT_EQ(run.code, 0) << run.err;
    // args.back() labels the failing case in the message.
    EXPECT_EQ(run.out, after.out) << args.back();
  }
  // With only the leading option, pointing at a missing directory, the run fails naming the
  // calendar file there, which shows the leading option is read.
  CliRun missing = RunCommand({"--data-dir", dir.path() + "missing/", "series", "1004"});
  EXPECT_EQ(missing.code, kExitFailure);
  EXPECT_NE(missing.err.find("missing/date.day"), std::string::npos) << missing.err;
}

TEST_F(CommandLineTest, BadGlobalOptionsExitWithTwo) {
  struct Case {
    std::vector<std::string> args;
    const char* mentions;
  };
  const Case cases[] = {
      {{"--data-dir"}, "--data-dir"},
      {{"--bogus", "series", "1004"}, "--bogus"},
      {{"--data-dir", dir.path(), "demo-data", dir.path() + "demo"}, "--data-dir"},  // writes, reads none
      {{"--data-dir", dir.path()}, "使い方"},
      {{"--data-dir", dir.path(), "nonsense"}, "nonsense"},
  };
  for (const Case& c : cases) {
    CliRun run = RunCommand(c.args);
    // Every case must exit with kExitBadArguments, name its offending word on stderr and leave
    // stdout empty.
    EXPECT_EQ(run.code, kExitBadArguments) << c.args[0];
    EXPECT_NE(run.err.find(c.mentions), std::string::npos) << run.err;
    EXPECT_TRUE(run.out.empty()) << run.out;
  }
}

// Help is not an error: for both spellings the exit is kExitOk, stderr is empty and the usage line
// comes first on stdout.
TEST(CommandLine, HelpListsEveryCommandOnStdout) {
  for (const char* help : {"--help", "-h"}) {
    CliRun run = RunCommand({help});
    EXPECT_EQ(run.code, kExitOk);
    EXPECT_TRUE(run.err.empty()) << run.err;
    EXPECT_EQ(Split(run.out)[0], "使い方: kestrova-cli [--data-dir DIR] COMMAND [ARGS]");
    for (const std::string& command : kCommands) {
      EXPECT_NE(run.out.find("\n  " + command + " "), std::string::npos) << command;
    }
    // --version is listed beside the commands.
    EXPECT_NE(run.out.find("\n  --version "), std::string::npos);
  }
}

// Each command's usage names its arguments and options, one line each, and the command does not run:
// with no data directory it would fail.
TEST(CommandLine, CommandHelpShowsItsUsageInsteadOfRunning) {
  struct Case {
    std::vector<std::string> args;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {{"screen", "--help"},
       {"  --date YYYYMMDD ", "  --slot N ", "  --judge-only ", "  --data-dir DIR ", "  --help "}},
      {{"screen", "--slot", "150", "-h"}, {"  --slot N "}},
      {{"series", "--help"}, {"  CODE ", "  --timeframe T ", "  --indicators ", "  --data-dir DIR "}},
      {{"breadth", "--help"}, {"  --timeframe T ", "  --data-dir DIR "}},
      {{"results", "--help"}, {"  --data-dir DIR "}},
      {{"fund", "--help"}, {"  N ", "  FIRST ", "  --data-dir DIR "}},
      {{"study", "--help"}, {"  --from SLOT ", "  --to SLOT ", "  --format F ", "  --data-dir DIR "}},
      {{"import", "--help"}, {"  DIR ", "  --quotes FILE ", "  --names FILE ", "  --index FILE ", "  --force "}},
      {{"demo-data", "--help"}, {"  DIR ", "  --stocks N ", "  --seed S ", "  --last-date YYYYMMDD "}},
  };
  TempDir empty;
  // The empty directory stays the working directory for the whole loop and is restored when cwd
  // goes out of scope.
  testing::ScopedCurrentDir cwd(empty.path());
  for (const Case& c : cases) {
    CliRun run = RunCommand(c.args);
    EXPECT_EQ(run.code, kExitOk) << c.args[0] << ": " << run.err;
    EXPECT_TRUE(run.err.empty()) << run.err;
    // rfind from position 0 returning 0 means stdout starts with the command's own usage line.
    EXPECT_EQ(run.out.rfind("使い方: kestrova-cli " + c.args[0] + " ", 0), 0u) << run.out;
    for (const std::string& line : c.lines) {
      EXPECT_NE(run.out.find("\n" + line), std::string::npos) << c.args[0] << " lacks " << line;
    }
  }
  // No result file appears in the empty directory, so not even `screen` ran its search.
  EXPECT_FALSE(ReadWholeFile(ResultFilePath(empty.path())).has_value());
}

TEST(CommandLine, VersionGoesToStdout) {
  CliRun run = RunCommand({"--version"});
  EXPECT_EQ(run.code, kExitOk);
  // The exact text is checked, trailing newline included.
  EXPECT_EQ(run.out, "kestrova-cli 1.0.0\n");
  EXPECT_TRUE(run.err.empty());
}

}  // namespace
}  // namespace kestrova
