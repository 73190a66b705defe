#pragma once
// The data folders the data menu works with, without a window: the folder a fetch fills by default,
// the check a chosen folder must pass (the one the command line makes), the `driver` that names the
// folder for the next start, the recently opened folders, and how the window notices that an import
// or a fetch has replaced its folder.

#include <string>
#include <vector>

#include "data/status.h"

namespace kestrova {

// "$XDG_DATA_HOME/kestrova/market/" (or under ~/.local/share); "" when there is no home.
std::string DefaultMarketFolder();

// `dir` absolute and ending in '/'.
std::string AsDataDir(const std::string& dir);

// A folder that the main window can open: its daily calendar is whole and the market series' price
// files are there; otherwise a message in words that names the file at fault.
Status CheckDataFolder(const std::string& dataDir);

// Writes the `driver` in `driverFolder` naming `dataDir` and puts the folder first in the recent list.
Status KeepDataFolder(const std::string& driverFolder, const std::string& dataDir);

// The folders opened last, the newest first, at most kRecentFolders.
constexpr std::size_t kRecentFolders = 8;
std::vector<std::string> RecentFolders(const std::string& driverFolder);

// Keeps the plan and the data folder of the last fetch where the nightly update reads them
// ("$XDG_CONFIG_HOME/kestrova/fetch.conf", KESTROVA_PLAN and KESTROVA_MARKET); a file that cannot
// be written leaves the nightly update on its defaults.
void KeepFetchSettings(const std::string& plan, const std::string& dataDir);

// What changes when an import or a fetch replaces the directory: its file identity; "" when it is
// not there.
std::string DataDirIdentity(const std::string& dataDir);

}  // namespace kestrova
