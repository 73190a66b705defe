#pragma once

#include <ostream>

#include "cli/arguments.h"

namespace kestrova {

// `breadth [--timeframe T]`: the breadth ratio as the main window's first layout computes it, slot by
// slot, with the slots that computation wrote.
int RunBreadthCommand(const CliArgs& args, std::ostream& out, std::ostream& err);

}  // namespace kestrova
