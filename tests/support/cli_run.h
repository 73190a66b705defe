#pragma once
// Runs one kestrova-cli command line in this process and keeps what it printed.

#include <string>
#include <vector>

namespace kestrova::testing {

struct CliRun {
  int code;
  std::string out, err;
};

CliRun RunCommand(const std::vector<std::string>& args);

// The parts of `text` between `separator`s (lines for '\n').
std::vector<std::string> Split(const std::string& text, char separator = '\n');

}  // namespace kestrova::testing
