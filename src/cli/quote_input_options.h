#pragma once
// The options naming the quotes that `import` and `study --history` read: --quotes FILE (one or
// more), --names FILE, --index FILE, --allow-partial-days, --include-funds and --refuse-missing-open.

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "cli/arguments.h"
#include "importing/quote_inputs.h"

namespace kestrova {

// The inputs the options name, the files of `moreQuoteFiles` after those of --quotes; nullopt, with
// a line to `err` saying that `command` needs a quote file, when there is none.
std::optional<QuoteInputs> ParseQuoteInputs(const CliArgs& args, const std::vector<std::string>& moreQuoteFiles,
                                            const std::string& command, std::ostream& err);

// Whether any of the options is given.
bool HasQuoteInputOptions(const CliArgs& args);

}  // namespace kestrova
