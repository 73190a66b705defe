/*
 * Runs the command-line program in this process against string streams and hands back its exit
 * code and everything it printed; Split cuts that output into pieces.
 */
#include "support/cli_run.h"

#include <sstream>

namespace kestrova::testing {

CliRun RunCommand(const std::vector<std::string>& args) {
  std::ostringstream out, err;
  int code = RunCli(args, out, err);
  return {code, out.str(), err.str()};
}

CliRun RunCommand(const std::vector<std::string>& args, const CommandRun& runFetch) {
  std::ostringstream out, err;
  int code = RunCli(args, out, err, runFetch);
  return {code, out.str(), err.str()};
}

std::vector<std::string> Split(const std::string& text, char separator) {
  std::vector<std::string> parts;
  std::istringstream in(text);
  // An empty text gives no parts and a final separator adds no empty part, but two separators in a
  // row do: "a\nb\n" gives {"a","b"}, and "a\n\nb" gives {"a","","b"}.
  for (std::string part; std::getline(in, part, separator);) parts.push_back(part);
  return parts;
}

}  // namespace kestrova::testing
