/*
 * Checks how the user data folder is chosen from XDG_DATA_HOME and HOME, and that a driver file in
 * the working directory overrides that choice in FindDriverFolder.
 */
#include "market/data_home.h"

#include <gtest/gtest.h>

#include "data/calendar.h"
#include "data/file_io.h"
#include "support/temp_dir.h"

namespace kestrova {
namespace {

using testing::ScopedCurrentDir;
using testing::ScopedEnv;
using testing::TempDir;

TEST(DataHome, UserFolderFollowsTheXdgRules) {
  struct Case {
    const char* xdg;
    const char* home;
    const char* folder;
  };
  // Each folder ends in one slash; XDG counts only when non-empty and absolute, else HOME is used,
  // and a null or relative HOME gives an empty string.
  const Case cases[] = {
      {"/data", "/home/u", "/data/kestrova/"},
      {"/data/", "/home/u/", "/data/kestrova/"},
      {nullptr, "/home/u/", "/home/u/.local/share/kestrova/"},
      {"/", nullptr, "/kestrova/"},
      {nullptr, "/home/u", "/home/u/.local/share/kestrova/"},
      {"", "/home/u", "/home/u/.local/share/kestrova/"},
      {"relative/data", "/home/u", "/home/u/.local/share/kestrova/"},  // only absolute paths count
      {nullptr, nullptr, ""},
      {"", "home/u", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(UserDataFolder(c.xdg, c.home), c.folder) << (c.xdg ? c.xdg : "null") << " " << (c.home ? c.home : "null");
  }
}

TEST(DataHome, ADriverInTheWorkingDirectoryWins) {
  TempDir work, xdg;
  ScopedCurrentDir cwd(work.path());
  ScopedEnv env("XDG_DATA_HOME", xdg.path().c_str());
  // With no driver file in the fresh working directory the folder comes from XDG_DATA_HOME; once
  // one is written there, its content decides, and this content yields an empty result.
  EXPECT_EQ(FindDriverFolder(), xdg.path() + "kestrova/");
  ASSERT_TRUE(WriteWholeFile(kDriverFileName, "\"/elsewhere/\"\r\n"));
  EXPECT_EQ(FindDriverFolder(), "");
}

}  // namespace
}  // namespace kestrova
