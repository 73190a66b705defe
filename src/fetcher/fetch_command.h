#pragma once

#include <ostream>

#include "cli/arguments.h"

namespace kestrova {

// `fetch DIR [--from YYYY-MM-DD] [--plan free|light|standard|premium] [--cache FOLDER]
// [--api-base URL] [--no-pacing] [--max-time SECONDS] [--no-wait]`: fetches the trading days that
// DIR lacks from the data service into the quote cache and imports them into DIR with the names and
// TOPIX. The key comes from JQUANTS_API_KEY or the owner-only key file, never from the command line.
// One fetch at a time uses a cache; a cached day that the import refuses is moved aside.
int RunFetchCommand(const CliArgs& args, std::ostream& out, std::ostream& err);

}  // namespace kestrova
