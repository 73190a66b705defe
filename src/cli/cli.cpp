/*
 * Dispatches one kestrova-cli command line. Leading global options are parsed first, the command
 * word is looked up in a fixed table, and a global --data-dir is spliced in after the command word
 * before the command's own option sets check the rest. The table gives each command its options,
 * its runner and whether its output is held back. fetch has no runner and uses the one RunCli is
 * given, which by default hands the line to the fetch program. For commands that read the
 * directory, output is buffered and written only after the runner returns.
 */
#include "cli/cli.h"

#include <functional>
#include <map>
#include <sstream>

#include "cli/arguments.h"
#include "cli/breadth_command.h"
#include "cli/demo_command.h"
#include "cli/fetch_handover.h"
#include "cli/import_command.h"
#include "cli/results_command.h"
#include "cli/screen_command.h"
#include "cli/series_command.h"
#include "cli/study_command.h"
#include "cli/usage.h"
#include "data/work_steps.h"

namespace kestrova {

namespace {

constexpr const char* kHelp = "--help";
constexpr const char* kDataDir = "--data-dir";

struct Command {
  std::set<std::string> valueOptions;
  std::set<std::string> flagOptions;
  CommandRun run;  // none for `fetch`, which the caller runs
  // Holds the directory's read lock: prints only once the lock is given up, so that output that
  // nobody reads (a pager left open) never keeps an import waiting.
  bool readsDirectory = false;
};

// The table is built once, on the first call. Because it is a std::map, CommandNames lists the
// commands in sorted order.
const std::map<std::string, Command>& Commands() {
  static const std::map<std::string, Command> commands = {
      {"demo-data", {{"--stocks", "--seed", "--last-date"}, {}, RunDemoCommand}},
      {"import",
       {{"--quotes", "--names", "--index", "--wait-timeout"},
        {"--force", "--allow-partial-days", "--include-funds", "--refuse-missing-open", "--no-wait", kProgressOption},
        RunImportCommand}},
      {"fetch",
       {{"--from", "--plan", "--cache", "--api-base", "--max-time", "--wait-timeout"},
        {"--no-pacing", "--no-wait", kProgressOption},
        nullptr}},
      {"series", {{"--data-dir", "--timeframe"}, {"--indicators"}, RunSeriesCommand, true}},
      {"breadth", {{"--data-dir", "--timeframe"}, {}, RunBreadthCommand, true}},
      {"screen", {{"--data-dir", "--date", "--slot"}, {"--judge-only"}, RunScreenCommand, true}},
      {"results", {{"--data-dir"}, {}, RunResultsCommand, true}},
      {"fund", {{"--data-dir"}, {}, RunFundCommand, true}},
      {"study",
       {{"--data-dir", "--from", "--to", "--oversold", "--format", "--quotes", "--names", "--index"},
        {"--history", "--allow-partial-days", "--include-funds", "--refuse-missing-open"},
        RunStudyCommand,
        true}},
  };
  return commands;
}

std::vector<std::string> CommandNames() {
  std::vector<std::string> names;
  for (const auto& entry : Commands()) names.push_back(entry.first);
  return names;
}

void PrintShortUsage(std::ostream& err) {
  err << "使い方: kestrova-cli [--data-dir DIR] COMMAND [ARGS]\nコマンド:";
  for (const std::string& name : CommandNames()) err << ' ' << name;
  err << "\n";
}

// The options that come before the command, as git and docker take them: --data-dir DIR for the
// command that follows, --help and --version on their own.
struct GlobalOptions {
  std::vector<std::string> forCommand;  // handed on after the command name
  bool help = false;
  bool version = false;
  std::size_t commandIndex = 0;  // where the command word stands
};

std::optional<GlobalOptions> ParseGlobalOptions(const std::vector<std::string>& args, std::ostream& err) {
  GlobalOptions global;
  std::size_t& i = global.commandIndex;
  // The loop stops at the first word that does not start with "-", which is the command.
  // commandIndex is left pointing at it, or equals args.size() when no command follows.
  for (; i < args.size() && args[i].rfind("-", 0) == 0; ++i) {
    if (args[i] == kHelp || args[i] == "-h") {
      global.help = true;
    } else if (args[i] == "--version") {
      global.version = true;
    } else if (args[i] == kDataDir && i + 1 < args.size()) {
      global.forCommand = {args[i], args[i + 1]};
      ++i;
    } else {
      err << "kestrova-cli: "
          << (args[i] == kDataDir ? "オプション --data-dir には値が必要です" : "知らないオプションです: " + args[i])
          << "\n";
      PrintShortUsage(err);
      return std::nullopt;
    }
  }
  return global;
}

int RunCommand(const std::string& name, const Command& command, const CommandRun& run, std::vector<std::string> words,
               std::ostream& out, std::ostream& err) {
  // --help is added to every command's flags, so "-h" and "--help" work even for a command whose
  // table lists no flags.
  std::set<std::string> flags = command.flagOptions;
  flags.insert(kHelp);
  std::string error;
  std::optional<CliArgs> parsed = ParseCliArgs(words, command.valueOptions, flags, error);
  if (!parsed) {
    err << "kestrova-cli " << name << ": " << error << "\n";
    return kExitBadArguments;
  }
  if (parsed->Has(kHelp)) {
    PrintCommandUsage(name, out);
    return kExitOk;
  }
  // Only normal output is held back; error lines still reach err while the runner works.
  if (!command.readsDirectory) return run(*parsed, out, err);
  std::ostringstream held;
  int code = run(*parsed, held, err);
  out << held.str();
  return code;
}

}  // namespace

int RunCli(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  // The default fetch runner ignores the parsed arguments. It passes the original words on whole,
  // but only after RunCommand has checked them against fetch's option sets.
  return RunCli(args, out, err, [&args](const CliArgs&, std::ostream&, std::ostream& errors) {
    return HandOverToFetchProgram(args, errors);
  });
}

int RunCli(const std::vector<std::string>& args, std::ostream& out, std::ostream& err, const CommandRun& runFetch) {
  std::optional<GlobalOptions> global = ParseGlobalOptions(args, err);
  if (!global) return kExitBadArguments;
  if (global->version) {
    out << "kestrova-cli " << KESTROVA_VERSION << "\n";
    return kExitOk;
  }
  if (global->help) {
    PrintProgramUsage(CommandNames(), out);
    return kExitOk;
  }
  // Global options with no command word are refused. For example, "--data-dir x" leaves
  // commandIndex at 2, which equals the size of args.
  if (global->commandIndex == args.size()) {
    PrintShortUsage(err);
    return kExitBadArguments;
  }
  const std::string& name = args[global->commandIndex];
  auto it = Commands().find(name);
  if (it == Commands().end()) {
    err << "kestrova-cli: 知らないコマンドです: '" << name << "'\n";
    PrintShortUsage(err);
    return kExitBadArguments;
  }
  // The global options go right after the command word, so an option the command repeats wins.
  std::vector<std::string> words = {name};
  // For example, "--data-dir a series --data-dir b" becomes "series --data-dir a --data-dir b",
  // and b is kept. demo-data, import and fetch do not list --data-dir, so a global --data-dir
  // before them is refused as an unknown option.
  words.insert(words.end(), global->forCommand.begin(), global->forCommand.end());
  words.insert(words.end(), args.begin() + static_cast<long>(global->commandIndex) + 1, args.end());
  const Command& command = it->second;
  // An empty run in the table selects runFetch.
  return RunCommand(name, command, command.run ? command.run : runFetch, std::move(words), out, err);
}

}  // namespace kestrova
