#pragma once

#include <ostream>

#include "cli/arguments.h"
#include "data/workspace.h"

namespace kestrova {

// Builds the result list as the result window does and prints its caption, header and rows.
// Returns an exit code.
int PrintResultList(Workspace& ws, std::ostream& out, std::ostream& err);

// `results`: the result list of the last search.
int RunResultsCommand(const CliArgs& args, std::ostream& out, std::ostream& err);
// `fund N FIRST`: registers the listed stocks into fund N from slot FIRST.
int RunFundCommand(const CliArgs& args, std::ostream& out, std::ostream& err);

}  // namespace kestrova
