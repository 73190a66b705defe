#pragma once
// kestrova-cli: the headless twin of the desktop program. Every subcommand runs the same core
// operations, in the same order, as the desktop action it mirrors.

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "cli/arguments.h"

namespace kestrova {

enum ExitCode : int { kExitOk = 0, kExitFailure = 1, kExitBadArguments = 2, kExitRefused = 3 };

using CommandRun = std::function<int(const CliArgs&, std::ostream& out, std::ostream& err)>;

// Runs one command line (without the program name); output goes to `out`, errors to `err`. Only
// the fetch program links the data service's client, with its HTTP and TLS libraries: here a
// `fetch` that passes its argument checks hands the whole command line over to that program, which
// then replaces this process.
int RunCli(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

// The same with `fetch` run by `runFetch`: in the fetch program itself, the fetch command.
int RunCli(const std::vector<std::string>& args, std::ostream& out, std::ostream& err, const CommandRun& runFetch);

}  // namespace kestrova
