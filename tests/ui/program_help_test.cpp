/*
 * Checks ReadDesktopArgs against argument lists, covering its exit code, data directory and the
 * start of its standard output and error, and checks that the shortcut text and the manual page
 * both name every shortcut.
 */
#include "ui/program_help.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

namespace kestrova {
namespace {

TEST(ReadDesktopArgs, AnswersHelpAndVersionTakesTheDataDirAndRefusesAnythingElse) {
  struct Case {
    std::vector<std::string> args;
    // No exit code means the program goes on to start; 0 follows help or version, and 2 follows a
    // usage error.
    std::optional<int> code;
    std::string outStarts, errStarts, dataDir;
  };
  // Help found anywhere in the list wins over an unknown option before it, and the data directory
  // is normalised, with ".." resolved and a trailing slash added.
  const Case cases[] = {
      {{"--version"}, 0, "kestrova 9.8.7\n", "", ""},
      {{"--help"}, 0, "使い方: kestrova [--data-dir DIR]", "", ""},
      {{"--bogus", "-h"}, 0, "使い方: kestrova", "", ""},
      {{"--help", "--version"}, 0, "使い方: kestrova", "", ""},
      {{}, std::nullopt, "", "", ""},
      {{"--data-dir", "/srv/market"}, std::nullopt, "", "", "/srv/market/"},
      {{"--data-dir", "/srv/a/../market/"}, std::nullopt, "", "", "/srv/market/"},
      {{"--bogus"}, 2, "", "kestrova: 知らないオプションです: --bogus\n使い方: kestrova", ""},
      {{"-platform", "offscreen"}, 2, "", "kestrova: 知らないオプションです: -platform\n", ""},
      {{"--data-dir"}, 2, "", "kestrova: オプション --data-dir には値が必要です\n使い方", ""},
      {{"--data-dir", ""}, 2, "", "kestrova: オプション --data-dir には値が必要です\n", ""},
  };
  for (const Case& c : cases) {
    std::ostringstream out, err;
    DesktopStart start = ReadDesktopArgs(c.args, "9.8.7", out, err);
    EXPECT_EQ(start.exitCode, c.code) << c.args.size();
    EXPECT_EQ(start.dataDir, c.dataDir);
    // Only the start of each stream is compared, and the paired emptiness check catches output
    // where none is expected.
    EXPECT_EQ(out.str().substr(0, c.outStarts.size()), c.outStarts);
    EXPECT_EQ(out.str().empty(), c.outStarts.empty());
    EXPECT_EQ(err.str().substr(0, c.errStarts.size()), c.errStarts);
    EXPECT_EQ(err.str().empty(), c.errStarts.empty());
  }
}

TEST(ReadDesktopArgs, MakesARelativeDataDirAbsoluteBeforeTheProgramChangesFolder) {
  std::ostringstream out, err;
  DesktopStart start = ReadDesktopArgs({"--data-dir", "market"}, "1", out, err);
  // Appending an empty path element adds the trailing separator that the data directory is
  // expected to end with.
  EXPECT_EQ(start.dataDir, (std::filesystem::current_path() / "market" / "").string());
}

TEST(ShortcutList, GroupsTheKeysUnderTheirWindowsAndTheManualNamesEachOne) {
  std::string text = ShortcutListText();
  EXPECT_EQ(text.rfind("【メイン画面】\n  ← →：カーソルを1日移動\n", 0), 0u);
  EXPECT_NE(text.find("\n【チャート】\n"), std::string::npos);
  std::ifstream in(KESTROVA_MAN_PAGE);
  std::string manual((std::istreambuf_iterator<char>(in)), {});
  ASSERT_FALSE(manual.empty());
  for (const KeyHelp& key : ShortcutList()) {
    // Each shortcut must appear as an indented "keys：action" line with the full-width colon, and
    // its keys must appear somewhere in the manual.
    EXPECT_NE(text.find("  " + key.keys + "：" + key.action), std::string::npos) << key.keys;
    EXPECT_NE(manual.find(key.keys), std::string::npos) << key.keys;
  }
}

}  // namespace
}  // namespace kestrova
