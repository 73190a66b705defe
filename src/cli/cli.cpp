#include "cli/cli.h"

#include <functional>
#include <map>

#include "cli/arguments.h"
#include "cli/breadth_command.h"
#include "cli/demo_command.h"
#include "cli/results_command.h"
#include "cli/screen_command.h"
#include "cli/series_command.h"
#include "cli/study_command.h"

namespace kestrova {

namespace {

struct Command {
  std::set<std::string> valueOptions;
  std::set<std::string> flagOptions;
  std::function<int(const CliArgs&, std::ostream&, std::ostream&)> run;
};

const std::map<std::string, Command>& Commands() {
  static const std::map<std::string, Command> commands = {
      {"demo-data", {{"--stocks", "--seed", "--last-date"}, {}, RunDemoCommand}},
      {"series", {{"--data-dir", "--timeframe"}, {"--indicators"}, RunSeriesCommand}},
      {"breadth", {{"--data-dir", "--timeframe"}, {}, RunBreadthCommand}},
      {"screen", {{"--data-dir", "--date", "--slot"}, {"--judge-only"}, RunScreenCommand}},
      {"results", {{"--data-dir"}, {}, RunResultsCommand}},
      {"fund", {{"--data-dir"}, {}, RunFundCommand}},
      {"study", {{"--data-dir", "--from", "--to", "--oversold", "--format"}, {}, RunStudyCommand}},
  };
  return commands;
}

void PrintUsage(std::ostream& err) {
  err << "usage: kestrova-cli COMMAND [ARGS] [--data-dir DIR]\ncommands:";
  for (const auto& [name, command] : Commands()) err << ' ' << name;
  err << "\n";
}

}  // namespace

int RunCli(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  if (args.empty()) {
    PrintUsage(err);
    return kExitBadArguments;
  }
  auto it = Commands().find(args[0]);
  if (it == Commands().end()) {
    err << "kestrova-cli: unknown command '" << args[0] << "'\n";
    PrintUsage(err);
    return kExitBadArguments;
  }
  std::string error;
  std::optional<CliArgs> parsed = ParseCliArgs(args, it->second.valueOptions, it->second.flagOptions, error);
  if (!parsed) {
    err << "kestrova-cli " << args[0] << ": " << error << "\n";
    return kExitBadArguments;
  }
  return it->second.run(*parsed, out, err);
}

}  // namespace kestrova
