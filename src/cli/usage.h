#pragma once
// What `kestrova-cli --help` and `kestrova-cli COMMAND --help` print: the commands, and for one command
// its arguments and options, one line each.

#include <ostream>
#include <string>
#include <vector>

namespace kestrova {

// The program's usage line, the global options and one line per command of `commands`.
void PrintProgramUsage(const std::vector<std::string>& commands, std::ostream& out);
// The usage of one command: its synopsis, what it does and one line per argument and option.
void PrintCommandUsage(const std::string& command, std::ostream& out);

}  // namespace kestrova
