/*
 * Locates the folder for `driver`: the working directory when it holds one, else the per-user data
 * folder.
 */
#include "market/data_home.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "data/calendar.h"
#include "data/user_folders.h"

namespace kestrova {

std::string UserDataFolder(const char* xdgDataHome, const char* home) {
  return UserFolder(xdgDataHome, home, ".local/share");
}

std::string FindDriverFolder() {
  std::error_code error;
  // A failed check sets `error` instead of throwing and falls through to the per-user folder.
  if (std::filesystem::exists(kDriverFileName, error)) return "";
  return UserDataFolder(std::getenv("XDG_DATA_HOME"), std::getenv("HOME"));
}

}  // namespace kestrova
