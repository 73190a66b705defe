#pragma once
// kestrova-cli: the headless twin of the desktop program. Every subcommand runs the same core
// operations, in the same order, as the desktop action it mirrors.

#include <ostream>
#include <string>
#include <vector>

namespace kestrova {

enum ExitCode : int { kExitOk = 0, kExitFailure = 1, kExitBadArguments = 2, kExitRefused = 3 };

// Runs one command line (without the program name); output goes to `out`, errors to `err`.
int RunCli(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace kestrova
