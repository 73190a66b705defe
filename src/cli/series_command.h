#pragma once

#include <ostream>

#include "cli/arguments.h"

namespace kestrova {

// `series CODE [--timeframe T]`: the loaded and adjusted bars of one code, slot by slot.
int RunSeriesCommand(const CliArgs& args, std::ostream& out, std::ostream& err);

}  // namespace kestrova
