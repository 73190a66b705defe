// The quote options that `import` and `study --history` share: one parser reads them into the same
// inputs for both, and `study` without --history refuses them.

#include <gtest/gtest.h>

#include <sstream>

#include "cli/cli.h"
#include "cli/quote_input_options.h"
#include "support/cli_run.h"

namespace kestrova {
namespace {

// Parses with the three value options and four flags these tests use; a parse error fails the
// current test without stopping it, and an empty CliArgs is returned.
CliArgs Args(const std::vector<std::string>& words) {
  std::string error;
  std::optional<CliArgs> args =
      ParseCliArgs(words, {"--quotes", "--names", "--index"},
                   {"--allow-partial-days", "--include-funds", "--refuse-missing-open", "--history"}, error);
  EXPECT_TRUE(args) << error;
  return args.value_or(CliArgs{});
}

TEST(QuoteInputOptions, NameTheFilesAndHowPartialDaysFundsAndMissingOpensAreTaken) {
  CliArgs args = Args({"import", "dir", "--quotes", "a.csv", "--names", "n.csv", "--quotes", "b.csv", "--index",
                       "i.csv", "--allow-partial-days", "--include-funds", "--refuse-missing-open"});
  std::ostringstream err;
  // The second argument adds quote files after the --quotes values, which keep the order they were
  // given in: a, b, then c, d.
  std::optional<QuoteInputs> inputs = ParseQuoteInputs(args, {"c.csv", "d.csv"}, "import", err);
  ASSERT_TRUE(inputs) << err.str();
  EXPECT_EQ(inputs->quoteFiles, (std::vector<std::string>{"a.csv", "b.csv", "c.csv", "d.csv"}));
  EXPECT_EQ(inputs->namesFile, "n.csv");
  EXPECT_EQ(inputs->indexFile, "i.csv");
  EXPECT_TRUE(inputs->allowPartialDays);
  EXPECT_TRUE(inputs->includeFunds);
  EXPECT_TRUE(inputs->refuseMissingOpen);

  // The same parser serves study --history; options not given come back empty or false.
  inputs = ParseQuoteInputs(Args({"study", "--history", "--quotes", "a.csv"}), {}, "study --history", err);
  ASSERT_TRUE(inputs) << err.str();
  EXPECT_EQ(inputs->quoteFiles, std::vector<std::string>{"a.csv"});
  EXPECT_EQ(inputs->namesFile, "");
  EXPECT_EQ(inputs->indexFile, "");
  EXPECT_FALSE(inputs->allowPartialDays);
  EXPECT_FALSE(inputs->includeFunds);
  EXPECT_FALSE(inputs->refuseMissingOpen);
}

TEST(QuoteInputOptions, WithoutAQuoteFileTellTheCommandThatNeedsOne) {
  const std::pair<std::string, std::string> cases[] = {
      {"import", "kestrova-cli: import には --quotes FILE を 1 つ以上指定してください\n"},
      {"study --history", "kestrova-cli: study --history には --quotes FILE を 1 つ以上指定してください\n"},
  };
  for (const auto& [command, message] : cases) {
    std::ostringstream err;
    // --names and a flag are not enough: without a quote file parsing fails, and the message
    // repeats the command string passed in, word for word.
    EXPECT_FALSE(ParseQuoteInputs(Args({"x", "--names", "n.csv", "--include-funds"}), {}, command, err));
    EXPECT_EQ(err.str(), message);
  }
}

TEST(QuoteInputOptions, EachOneCountsAsGiven) {
  const std::vector<std::string> cases[] = {
      {"--quotes", "q.csv"}, {"--index", "i.csv"},      {"--allow-partial-days"},
      {"--include-funds"},   {"--refuse-missing-open"},
  };
  // Each option alone counts as a quote input and makes plain `study` exit with kExitBadArguments,
  // asking for --history.
  for (const std::vector<std::string>& words : cases) {
    std::vector<std::string> line = {"study"};
    line.insert(line.end(), words.begin(), words.end());
    EXPECT_TRUE(HasQuoteInputOptions(Args(line))) << words[0];
    testing::CliRun run = testing::RunCommand(line);
    EXPECT_EQ(run.code, kExitBadArguments) << words[0];
    EXPECT_NE(run.err.find("は --history と一緒に指定してください"), std::string::npos) << run.err;
  }
  // --history itself is not one of the quote inputs.
  EXPECT_FALSE(HasQuoteInputOptions(Args({"study", "--history"})));
  // A study of one directory takes --names alone, for its sectors.
  testing::CliRun named = testing::RunCommand({"study", "--names", "n.csv"});
  // Only the absence of the --history complaint is checked, not the run's exit code.
  EXPECT_EQ(named.err.find("--history と一緒に"), std::string::npos) << named.err;
}

}  // namespace
}  // namespace kestrova
