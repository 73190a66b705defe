/*
 * Gathers the quote input options into QuoteInputs for `import` and `study --history`, and tells
 * whether any of them appear on a command line.
 */
#include "cli/quote_input_options.h"

namespace kestrova {

std::optional<QuoteInputs> ParseQuoteInputs(const CliArgs& args, const std::vector<std::string>& moreQuoteFiles,
                                            const std::string& command, std::ostream& err) {
  QuoteInputs inputs;
  inputs.quoteFiles = args.Values("--quotes");
  // Files from --quotes come first, then the extra words. Both sources count toward the check
  // below, so `import DIR a.csv` without --quotes still has a file.
  inputs.quoteFiles.insert(inputs.quoteFiles.end(), moreQuoteFiles.begin(), moreQuoteFiles.end());
  if (inputs.quoteFiles.empty()) {
    err << "kestrova-cli: " << command << " には --quotes FILE を 1 つ以上指定してください\n";
    return std::nullopt;
  }
  // A missing --names or --index becomes an empty string.
  inputs.namesFile = args.Value("--names").value_or("");
  inputs.indexFile = args.Value("--index").value_or("");
  inputs.allowPartialDays = args.Has("--allow-partial-days");
  inputs.includeFunds = args.Has("--include-funds");
  inputs.refuseMissingOpen = args.Has("--refuse-missing-open");
  return inputs;
}

bool HasQuoteInputOptions(const CliArgs& args) {
  return args.Value("--quotes") || args.Value("--names") || args.Value("--index") || args.Has("--allow-partial-days") ||
         args.Has("--include-funds") || args.Has("--refuse-missing-open");
}

}  // namespace kestrova
