/*
 * Sets up a first-start folder: it checks whether the folder lacks a driver file, then writes a
 * demo market into its demo-data folder followed by the driver that names it. The names are
 * appended to `folder` directly, so it must end in '/'.
 */
#include "demo/demo_home.h"

#include <filesystem>
#include <system_error>

#include "data/calendar.h"
#include "data/data_writer.h"

namespace kestrova {

namespace {

constexpr const char* kDemoFolder = "demo-data/";

}  // namespace

bool NeedsDemoMarket(const std::string& folder) {
  std::error_code error;
  return !folder.empty() && !std::filesystem::exists(folder + kDriverFileName, error);
}

Status WriteDemoHome(const std::string& folder, const DemoOptions& options) {
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  if (error) return Status::Fail("フォルダを作成できません: " + folder);
  std::string dataDir = DemoDataDir(folder);
  if (Status status = GenerateDemoMarket(dataDir, options); !status) return status;
  return WriteDriverFile(folder + kDriverFileName, dataDir);
}

std::string DemoDataDir(const std::string& folder) { return folder + kDemoFolder; }

}  // namespace kestrova
