#pragma once
// What the desktop program takes from its command line before it opens a window (--data-dir, and the
// answers to --help, --version and a wrong option), and the list of its keys that F1 shows.

#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace kestrova {

struct DesktopStart {
  std::optional<int> exitCode;  // set when the program ends at once with it, without a window
  std::string dataDir;          // from --data-dir, absolute and ending in '/'; "" to read `driver`
};

// Prints the usage to `out` for --help (or -h) and the version for --version, with exit code 0;
// any other option, a word that is no option, or --data-dir without its value prints the reason and
// the usage to `err`, with exit code 2.
DesktopStart ReadDesktopArgs(const std::vector<std::string>& args, const std::string& version, std::ostream& out,
                             std::ostream& err);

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
