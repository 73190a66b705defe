#include "ui/program_help.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <sstream>

namespace kestrova {
namespace {

TEST(AnswerInfoOption, AnswersHelpAndVersionAndLeavesOtherOptionsToTheWindowSystem) {
  struct Case {
    std::vector<std::string> args;
    std::optional<int> code;
    std::string starts;
  };
  const Case cases[] = {
      {{"--version"}, 0, "kestrova 9.8.7\n"},
      {{"--help"}, 0, "使い方: kestrova"},
      {{"-platform", "offscreen", "-h"}, 0, "使い方: kestrova"},
      {{"--help", "--version"}, 0, "使い方: kestrova"},
      {{}, std::nullopt, ""},
      {{"-platform", "offscreen"}, std::nullopt, ""},
  };
  for (const Case& c : cases) {
    std::ostringstream out;
    EXPECT_EQ(AnswerInfoOption(c.args, "9.8.7", out), c.code);
    EXPECT_EQ(out.str().substr(0, c.starts.size()), c.starts);
    EXPECT_EQ(out.str().empty(), c.starts.empty());
  }
}

TEST(ShortcutList, GroupsTheKeysUnderTheirWindowsAndTheManualNamesEachOne) {
  std::string text = ShortcutListText();
  EXPECT_EQ(text.rfind("【メイン画面】\n  ← →：カーソルを1日移動\n", 0), 0u);
  EXPECT_NE(text.find("\n【チャート】\n"), std::string::npos);
  std::ifstream in(KESTROVA_MAN_PAGE);
  std::string manual((std::istreambuf_iterator<char>(in)), {});
  ASSERT_FALSE(manual.empty());
  for (const KeyHelp& key : ShortcutList()) {
    EXPECT_NE(text.find("  " + key.keys + "：" + key.action), std::string::npos) << key.keys;
    EXPECT_NE(manual.find(key.keys), std::string::npos) << key.keys;
  }
}

}  // namespace
}  // namespace kestrova
