/*
 * Finds the folder that holds the per-user data and fills it with a demo market on first start.
 * The demo market is written before the driver file that names it. A write that fails therefore
 * leaves the folder still needing a demo market.
 */
#include "demo/data_home.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "data/data_writer.h"
#include "data/user_folders.h"

namespace kestrova {

namespace {

constexpr const char* kDriverName = "driver";
constexpr const char* kDemoFolder = "demo-data/";

}  // namespace

std::string UserDataFolder(const char* xdgDataHome, const char* home) {
  return UserFolder(xdgDataHome, home, ".local/share");
}

std::string FindDriverFolder() {
  std::error_code error;
  // A driver in the current working directory takes precedence, and an empty folder is returned,
  // for which NeedsDemoMarket gives false.
  if (std::filesystem::exists(kDriverName, error)) return "";
  return UserDataFolder(std::getenv("XDG_DATA_HOME"), std::getenv("HOME"));
}

bool NeedsDemoMarket(const std::string& folder) {
  std::error_code error;
  return !folder.empty() && !std::filesystem::exists(folder + kDriverName, error);
}

Status WriteDemoHome(const std::string& folder, const DemoOptions& options) {
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  if (error) return Status::Fail("フォルダを作成できません: " + folder);
  std::string dataDir = folder + kDemoFolder;
  if (Status status = GenerateDemoMarket(dataDir, options); !status) return status;
  return WriteDriverFile(folder + kDriverName, dataDir);
}

}  // namespace kestrova
