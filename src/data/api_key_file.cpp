#include "data/api_key_file.h"

#include <fcntl.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>

#include "data/file_io.h"
#include "data/text_fields.h"
#include "data/user_folders.h"

namespace kestrova {

std::string ApiKeyFilePath(const char* xdgConfigHome, const char* home) {
  std::string folder = UserFolder(xdgConfigHome, home, ".config");
  return folder.empty() ? "" : folder + kApiKeyFileName;
}

bool IsApiKeyText(const std::string& key) {
  if (key.empty()) return false;
  for (char c : key) {
    if (c <= ' ' || c > '~') return false;
  }
  return true;
}

// The key is written to a new file that is its owner's alone from its creation on, then renamed over
// the old one, so that no other user can read it for a moment and the old key stays until the new is whole.
Status WriteApiKeyFile(const std::string& path, const std::string& key) {
  std::string text(TrimBlanks(key, " \t\r\n"));
  if (!IsApiKeyText(text)) return Status::Fail("API キーが空か、使えない文字 (空白・制御文字・ASCII 以外) を含みます");
  text += "\n";
  std::filesystem::path folder = std::filesystem::path(path).parent_path();
  std::error_code error;
  std::filesystem::create_directories(folder.parent_path(), error);
  ::mkdir(folder.c_str(), 0700);  // a new folder is its owner's alone; an existing one stays as it is
  std::string temporary = path + ".new";
  int file = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
  bool written = file >= 0 && ::fchmod(file, 0600) == 0 &&
                 ::write(file, text.data(), text.size()) == static_cast<ssize_t>(text.size()) && ::fsync(file) == 0;
  if (file >= 0) ::close(file);
  ::explicit_bzero(text.data(), text.size());
  if (!written || std::rename(temporary.c_str(), path.c_str()) != 0) {
    std::remove(temporary.c_str());
    return Status::Fail("API キーを保存できません: " + path);
  }
  return Status::Ok();
}

std::string KeyHint(const std::string& key) {
  if (key.size() <= 8) return "…";
  return "…" + key.substr(key.size() - 4);
}

std::string StoredKeyHint(const std::string& path) {
  std::optional<std::string> text = ReadWholeFile(path);
  if (!text) return "";
  std::string key(TrimBlanks(*text, " \t\r\n"));
  std::string hint = key.empty() ? "" : KeyHint(key);
  ::explicit_bzero(text->data(), text->size());
  ::explicit_bzero(key.data(), key.size());
  return hint;
}

}  // namespace kestrova
