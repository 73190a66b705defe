/*
 * Reads the API key from the environment or from a key file, and turns core dumps off while the
 * key is in memory. ReadApiKey prefers a non-empty environment value; otherwise it opens the file
 * and reads it only after CheckKeyFile accepts its type, owner, permissions and size. The read
 * buffer is wiped whether or not the read succeeded. The key is then trimmed and checked, and
 * cleared again when refused, so a caller never keeps a rejected key. CoreDumpsOff saves the soft
 * core limit and the dumpable flag when constructed and puts them back when destroyed.
 */
#include "fetching/api_key.h"

#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "data/text_fields.h"
#include "fetching/service.h"

namespace kestrova {

namespace {

constexpr long kLongestKeyFile = 4096;

std::string OctalMode(mode_t mode) {
  char text[8];
  // Only the permission and special bits are shown, as four octal digits: a mode of 0100644 prints
  // as 0644.
  std::snprintf(text, sizeof text, "%04o", static_cast<unsigned>(mode & 07777));
  return text;
}

Status CheckKeyFile(int file, const std::string& path) {
  struct stat info {};
  // fstat on the open descriptor makes the checks and the read concern the same file.
  if (::fstat(file, &info) != 0 || !S_ISREG(info.st_mode)) {
    return Status::Fail("API キーファイルが通常のファイルではありません: " + path);
  }
  if (info.st_uid != ::geteuid()) {
    return Status::Fail("API キーファイルの持ち主が実行しているユーザーではありません: " + path);
  }
  // Any group or other permission bit refuses the file: 0640 fails, while 0600 and 0400 pass.
  if ((info.st_mode & 077) != 0) {
    return Status::Fail("API キーファイルを他のユーザーも読めます (権限 " + OctalMode(info.st_mode) + "): " + path +
                        "。chmod 600 " + path + " で持ち主だけが読めるようにしてください");
  }
  // A file longer than the read buffer is refused, so the buffer can hold all of an accepted file.
  if (info.st_size > kLongestKeyFile) return Status::Fail("API キーファイルが大きすぎます: " + path);
  return Status::Ok();
}

Status ReadKeyFile(const std::string& path, std::string& text) {
  int file = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
  if (file < 0) {
    return Status::Fail(std::string("API キーがありません: 環境変数 ") + kApiKeyVariable + " に設定するか、" + path +
                        " に保存して chmod 600 してください");
  }
  Status status = CheckKeyFile(file, path);
  char buffer[kLongestKeyFile];
  // The file is read only when the checks passed. Otherwise length stays 0, and the check's
  // failure is returned after the buffer is wiped.
  ssize_t length = status ? ::read(file, buffer, sizeof buffer) : 0;
  ::close(file);
  if (length > 0) text.assign(buffer, static_cast<std::size_t>(length));
  ::explicit_bzero(buffer, sizeof buffer);
  if (!status) return status;
  if (length < 0) return Status::Fail("API キーファイルを読めません: " + path);
  return Status::Ok();
}

}  // namespace

Status ReadApiKey(const char* fromEnvironment, const std::string& keyFile, std::string& key) {
  std::string text;
  std::string source = std::string("環境変数 ") + kApiKeyVariable;
  // An empty variable counts as unset, so the key file is tried instead.
  if (fromEnvironment && *fromEnvironment) {
    text = fromEnvironment;
  } else if (keyFile.empty()) {
    return Status::Fail(std::string("API キーがありません: 環境変数 ") + kApiKeyVariable + " に設定してください");
  } else if (Status status = ReadKeyFile(keyFile, text); !status) {
    return status;
  } else {
    source = keyFile;
  }
  // Spaces, tabs and line ends around the key are dropped, as with a key file that ends in a
  // newline.
  key = std::string(TrimBlanks(text, " \t\r\n"));
  if (!IsApiKeyText(key)) {
    key.clear();
    return Status::Fail("API キーが空か、使えない文字 (空白・制御文字・ASCII 以外) を含みます: " + source);
  }
  return Status::Ok();
}

// dumpable_ holds the flag as it was before the constructor clears it.
CoreDumpsOff::CoreDumpsOff() : dumpable_(::prctl(PR_GET_DUMPABLE)) {
  rlimit core{};
  ::getrlimit(RLIMIT_CORE, &core);
  coreLimit_ = core.rlim_cur;
  core.rlim_cur = 0;
  ::setrlimit(RLIMIT_CORE, &core);
  ::prctl(PR_SET_DUMPABLE, 0);
}

CoreDumpsOff::~CoreDumpsOff() {
  rlimit core{};
  ::getrlimit(RLIMIT_CORE, &core);
  core.rlim_cur = coreLimit_;
  ::setrlimit(RLIMIT_CORE, &core);
  // The flag is put back only when it had been set. A failed read, which gives a negative value,
  // or an earlier 0 leaves it cleared.
  if (dumpable_ > 0) ::prctl(PR_SET_DUMPABLE, dumpable_);
}

}  // namespace kestrova
