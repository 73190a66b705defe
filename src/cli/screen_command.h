#pragma once

#include <ostream>

#include "cli/arguments.h"

namespace kestrova {

// `screen (--date YYYYMMDD | --slot N) [--judge-only]`: what a click on the start button does after
// start-up, with the search confirmed.
int RunScreenCommand(const CliArgs& args, std::ostream& out, std::ostream& err);

}  // namespace kestrova
