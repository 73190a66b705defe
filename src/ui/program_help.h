#pragma once
// What the desktop program tells about itself without opening a window: the answer to --help and
// --version on the command line, and the list of its keys that F1 shows.

#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace kestrova {

// Prints the usage for --help (or -h) and the version for --version and gives the exit code; nothing
// for any other command line, whose options are the window system's.
std::optional<int> AnswerInfoOption(const std::vector<std::string>& args, const std::string& version,
                                    std::ostream& out);

struct KeyHelp {
  std::string window;  // where the key works
  std::string keys;
  std::string action;
};

// Every key of every window, in the order the windows are met.
const std::vector<KeyHelp>& ShortcutList();
// The list as lines under each window's name.
std::string ShortcutListText();

}  // namespace kestrova
