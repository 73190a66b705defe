/*
 * Handles the data menu's folders. It normalises a path, checks that a folder can be opened,
 * records the chosen folder in the driver file and the recent list, saves the fetch settings, and
 * names a directory by device and inode. KeepDataFolder reads the list back through RecentFolders,
 * so both share the file name and the kRecentFolders cap. Files are written whole through
 * ReplaceFile.
 */
#include "ui/data_folders.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <sstream>

#include "data/calendar.h"
#include "data/data_writer.h"
#include "data/file_io.h"
#include "data/user_folders.h"
#include "data/workspace.h"
#include "market/data_home.h"
#include "screening/market_phase.h"

namespace kestrova {

namespace {

constexpr const char* kRecentFile = "recent-folders";
constexpr const char* kFetchSettingsFile = "fetch.conf";

}  // namespace

std::string DefaultMarketFolder() {
  std::string folder = UserDataFolder(std::getenv("XDG_DATA_HOME"), std::getenv("HOME"));
  return folder.empty() ? "" : folder + "market/";
}

std::string AsDataDir(const std::string& dir) {
  std::error_code error;
  // Appending an empty part forces the trailing separator, and lexically_normal drops "." and ".."
  // parts: "data/./m" run from /home/u gives "/home/u/data/m/".
  return (std::filesystem::absolute(dir, error) / "").lexically_normal().string();
}

Status CheckDataFolder(const std::string& dataDir) {
  Calendar calendar;
  // The calendar is loaded only to test it and is thrown away.
  if (Status status = LoadCalendar(dataDir, kDaily, calendar); !status) return status;
  return CheckMarketFiles(dataDir, kDaily);
}

Status KeepDataFolder(const std::string& driverFolder, const std::string& dataDir) {
  std::error_code error;
  // A folder that cannot be created is not reported here; the failure shows in WriteDriverFile's
  // status.
  if (!driverFolder.empty()) std::filesystem::create_directories(driverFolder, error);
  if (Status status = WriteDriverFile(driverFolder + kDriverFileName, dataDir); !status) return status;
  std::vector<std::string> recent = RecentFolders(driverFolder);
  // Any earlier entry equal to dataDir is removed before the folder goes to the front. Keeping B
  // in [A, B, C] gives [B, A, C], and a ninth new folder pushes out the oldest.
  recent.erase(std::remove(recent.begin(), recent.end(), dataDir), recent.end());
  recent.insert(recent.begin(), dataDir);
  if (recent.size() > kRecentFolders) recent.resize(kRecentFolders);
  std::string text;
  for (const std::string& folder : recent) text += folder + "\n";
  ReplaceFile(driverFolder + kRecentFile, text);  // a list that cannot be kept loses only the list
  return Status::Ok();
}

std::vector<std::string> RecentFolders(const std::string& driverFolder) {
  std::vector<std::string> folders;
  std::optional<std::string> text = ReadWholeFile(driverFolder + kRecentFile);
  if (!text) return folders;
  std::istringstream in(*text);
  // Blank lines are skipped, and reading stops once kRecentFolders folders are taken.
  for (std::string line; std::getline(in, line) && folders.size() < kRecentFolders;) {
    if (!line.empty()) folders.push_back(line);
  }
  return folders;
}

// The device and inode: a search writes its result file into the directory, which changes the
// directory's time but is no new data.
void KeepFetchSettings(const std::string& plan, const std::string& dataDir) {
  // Without a configuration folder nothing is written. The folder is quoted in the file, the plan
  // is not.
  std::string folder = UserFolder(std::getenv("XDG_CONFIG_HOME"), std::getenv("HOME"), ".config");
  if (folder.empty()) return;
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  ReplaceFile(folder + kFetchSettingsFile, "KESTROVA_PLAN=" + plan + "\nKESTROVA_MARKET=\"" + dataDir + "\"\n");
}

std::string DataDirIdentity(const std::string& dataDir) {
  struct stat info {};
  // A stat failure, such as a missing directory, gives "".
  if (::stat(dataDir.c_str(), &info) != 0) return "";
  return std::to_string(info.st_dev) + ":" + std::to_string(info.st_ino);
}

}  // namespace kestrova
