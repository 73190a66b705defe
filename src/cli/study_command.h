#pragma once

#include <ostream>

#include "cli/arguments.h"

namespace kestrova {

// `study [--from SLOT] [--to SLOT] [--format table|csv]`: what a search would have found on every day
// from SLOT to SLOT, summarised per market phase; csv adds one line per pass.
int RunStudyCommand(const CliArgs& args, std::ostream& out, std::ostream& err);

}  // namespace kestrova
