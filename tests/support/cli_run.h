#pragma once
// Runs one kestrova-cli command line in this process and keeps what it printed.

#include <string>
#include <vector>

#include "cli/cli.h"

namespace kestrova::testing {

struct CliRun {
  int code;
  std::string out, err;
};

CliRun RunCommand(const std::vector<std::string>& args);
// With `fetch` run in this process by `runFetch`, as the fetch program runs it.
CliRun RunCommand(const std::vector<std::string>& args, const CommandRun& runFetch);

// The parts of `text` between `separator`s (lines for '\n').
std::vector<std::string> Split(const std::string& text, char separator = '\n');

}  // namespace kestrova::testing
