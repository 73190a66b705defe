#pragma once
// The command line of kestrova-cli: a subcommand, positional words, options with a value and flags.

#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace kestrova {

struct CliArgs {
  std::string command;
  std::vector<std::string> positional;
  std::map<std::string, std::string> values;                  // --name value (the last one when repeated)
  std::map<std::string, std::vector<std::string>> allValues;  // every value of a repeated option
  std::set<std::string> flags;                                // --name

  bool Has(const std::string& flag) const { return flags.count(flag) != 0; }
  std::optional<std::string> Value(const std::string& name) const;
  std::vector<std::string> Values(const std::string& name) const;
};

// Splits the words; "-h" stands for "--help" where that is a flag. An option not in `valueOptions`
// or `flagOptions`, or a value option without its value or with an empty one, is an error with a
// message naming it.
std::optional<CliArgs> ParseCliArgs(const std::vector<std::string>& words, const std::set<std::string>& valueOptions,
                                    const std::set<std::string>& flagOptions, std::string& error);

// A whole number in [low, high] written in plain decimal digits (with an optional minus sign).
std::optional<long> ParseWholeNumber(const std::string& text, long low, long high);

}  // namespace kestrova
