/*
 * Tests how the API key is found and read: its file path comes from an absolute config folder or
 * the home folder, an environment value wins over the file, the file must be owner-only, and
 * messages carry only a short hint of the key. ReadApiKey leaves its output string empty whenever
 * it refuses.
 */
#include "fetching/api_key.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "importing/quote_fixture.h"
#include "support/temp_dir.h"

namespace kestrova {
namespace {

constexpr const char* kKey = "kq-0123456789abcdefWXYZ";

TEST(ApiKey, TheKeyFileLiesInTheUsersConfigFolder) {
  EXPECT_EQ(ApiKeyFilePath("/x/config", "/home/me"), "/x/config/kestrova/jquants-api-key");
  EXPECT_EQ(ApiKeyFilePath(nullptr, "/home/me"), "/home/me/.config/kestrova/jquants-api-key");
  // A relative config folder is passed over for the home folder, and a home ending in a slash
  // gives no doubled slash.
  EXPECT_EQ(ApiKeyFilePath("relative", "/home/me/"), "/home/me/.config/kestrova/jquants-api-key");
  EXPECT_EQ(ApiKeyFilePath(nullptr, nullptr), "");
}

// As ssh treats a private key: a key file that its group or others can read is refused, with the
// command that mends it.
TEST(ApiKey, AKeyFileMustBeReadableByItsOwnerOnly) {
  testing::TempDir dir;
  std::string path = dir.path() + "jquants-api-key";
  // The leading blank and the CRLF ending are trimmed, so the accepted key equals kKey.
  testing::WriteText(path, std::string(" ") + kKey + "\r\n");
  struct Case {
    mode_t mode;
    bool accepted;
  };
  // Only modes with no group or other bits pass: 0640, 0604 and 0660 each set one.
  for (const Case& c : {Case{0600, true}, Case{0400, true}, Case{0640, false}, Case{0604, false}, Case{0660, false}}) {
    ASSERT_EQ(::chmod(path.c_str(), c.mode), 0);
    std::string key;
    Status status = ReadApiKey(nullptr, path, key);
    EXPECT_EQ(status.ok(), c.accepted) << std::oct << c.mode;
    if (c.accepted) {
      EXPECT_EQ(key, kKey);
    } else {
      EXPECT_NE(status.message().find("chmod 600 " + path), std::string::npos) << status.message();
      // The refusal must not show even the key's last four characters.
      EXPECT_EQ(status.message().find("WXYZ"), std::string::npos);
      EXPECT_TRUE(key.empty());
    }
  }
}

TEST(ApiKey, TheEnvironmentWinsAndBadKeysAreRefused) {
  testing::TempDir dir;
  std::string key;
  ASSERT_TRUE(ReadApiKey(kKey, dir.path() + "none", key));
  EXPECT_EQ(key, kKey);
  // An empty environment value counts as unset, so the message names both places looked in.
  Status missing = ReadApiKey("", dir.path() + "none", key);
  ASSERT_FALSE(missing);
  EXPECT_NE(missing.message().find("JQUANTS_API_KEY"), std::string::npos);
  EXPECT_NE(missing.message().find(dir.path() + "none"), std::string::npos);
  EXPECT_FALSE(ReadApiKey(nullptr, dir.path(), key)) << "a folder is no key file";
  // A line end or a blank inside would end the request header and start another.
  for (const char* bad : {"abc\r\nHost: elsewhere", "two words", "キー", "  \n"}) {
    Status status = ReadApiKey(bad, "", key);
    EXPECT_FALSE(status) << bad;
    EXPECT_TRUE(key.empty());
  }
}

TEST(ApiKey, AMessageShowsTheLastFourCharactersAtMost) {
  EXPECT_EQ(KeyHint(kKey), "…WXYZ");
  // An eight-character key gets no visible tail, only the ellipsis.
  EXPECT_EQ(KeyHint("12345678"), "…");
}

}  // namespace
}  // namespace kestrova
