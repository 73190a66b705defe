/*
 * Turns a list of words into a CliArgs in one left-to-right pass, checking each option against the
 * sets the caller passes in, and parses the whole numbers that commands take as option values.
 * Value and Values then read back an option: Value gives the last value seen and Values gives
 * every value.
 */
#include "cli/arguments.h"

#include <charconv>

namespace kestrova {

std::optional<std::string> CliArgs::Value(const std::string& name) const {
  auto it = values.find(name);
  if (it == values.end()) return std::nullopt;
  return it->second;
}

std::vector<std::string> CliArgs::Values(const std::string& name) const {
  auto it = allValues.find(name);
  return it == allValues.end() ? std::vector<std::string>() : it->second;
}

std::optional<CliArgs> ParseCliArgs(const std::vector<std::string>& words, const std::set<std::string>& valueOptions,
                                    const std::set<std::string>& flagOptions, std::string& error) {
  CliArgs args;
  for (std::size_t i = 0; i < words.size(); ++i) {
    const std::string& word = words[i];
    // "-h" stands for --help only when the caller lists --help as a flag. Otherwise it does not
    // start with "--", so it is taken as the command or as a positional word.
    if (word == "-h" && flagOptions.count("--help")) {
      args.flags.insert("--help");
    } else if (word.rfind("--", 0) != 0) {
      if (args.command.empty()) {
        args.command = word;
      } else {
        args.positional.push_back(word);
      }
    } else if (flagOptions.count(word)) {
      args.flags.insert(word);
    } else if (valueOptions.count(word)) {
      // An empty value names nothing: an empty --data-dir would read from the root directory.
      if (i + 1 >= words.size() || words[i + 1].empty()) {
        error = "オプション " + word + " には値が必要です";
        return std::nullopt;
      }
      // ++i consumes the value so it is not read again as a word. A value that itself starts with
      // "--" is still taken as the value.
      args.values[word] = words[++i];
      args.allValues[word].push_back(words[i]);
    } else {
      error = "知らないオプションです: " + word;
      return std::nullopt;
    }
  }
  return args;
}

std::optional<long> ParseWholeNumber(const std::string& text, long low, long high) {
  long value = 0;
  // from_chars takes a leading minus but no plus sign or spaces, and the end check refuses
  // trailing text. For example, "12abc" stops after 12 and is refused, and a number too large for
  // long fails with result_out_of_range.
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size() || value < low || value > high) return std::nullopt;
  return value;
}

}  // namespace kestrova
