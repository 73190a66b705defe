#pragma once

#include <ostream>

#include "cli/arguments.h"

namespace kestrova {

// `series CODE [--timeframe T] [--indicators]`: the loaded and adjusted bars of one code, slot by slot;
// with --indicators also every indicator series, state code, the 60-bar highs and the oscillators.
int RunSeriesCommand(const CliArgs& args, std::ostream& out, std::ostream& err);

}  // namespace kestrova
