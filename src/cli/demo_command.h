#pragma once

#include <ostream>

#include "cli/arguments.h"

namespace kestrova {

// `demo-data DIR [--stocks N] [--seed S] [--last-date YYYYMMDD]`: writes a simulated market into DIR.
int RunDemoCommand(const CliArgs& args, std::ostream& out, std::ostream& err);

}  // namespace kestrova
