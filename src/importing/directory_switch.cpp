#include "importing/directory_switch.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <set>

#include "data/file_io.h"

namespace kestrova {

namespace fs = std::filesystem;

namespace {

// The entries of a data directory that the import writes; everything else is the user's.
const std::set<std::string>& ImportedEntries() {
  static const std::set<std::string> names = {
      "date.day", "date.wek", "date.mon", "d",      "w",      "m",      "KARAURI.TBL", kImportMarkerName, "index0",
      "index1",   "index2",   "index3",   "index4", "index5", "index6", "index7",      "index8",          "index9"};
  return names;
}

fs::path WithoutSlash(const std::string& dir) { return fs::path(dir).parent_path(); }

std::string StagingPrefix(const std::string& dir) {
  std::string prefix = ".";
  return prefix.append(WithoutSlash(dir).filename().string()).append(".import-");
}

// Whether `name` is a staging folder of `dir`: its prefix and a process number, and not the staging
// folder of another directory whose name happens to begin the same way (".data.import-1.import-7").
bool IsStagingName(const std::string& name, const std::string& dir) {
  std::string prefix = StagingPrefix(dir);
  if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0) return false;
  return name.find_first_not_of("0123456789", prefix.size()) == std::string::npos;
}

// Only the run that holds the directory's writer lock calls this: every staging folder found
// belongs to a run that ended without clearing it.
void RemoveLeftovers(const std::string& dir) {
  std::error_code ec;
  fs::path parent = WithoutSlash(dir).parent_path();
  for (const fs::directory_entry& entry : fs::directory_iterator(parent.empty() ? "." : parent, ec)) {
    if (IsStagingName(entry.path().filename().string(), dir)) fs::remove_all(entry.path(), ec);
  }
}

// Copies a user's entry into the new directory as it is: a symbolic link as a link to the same place,
// whether that exists or not; a folder entry by entry; a file by its bytes and time, so that the old
// and the new directory share no file.
Status CarryOver(const fs::path& from, const fs::path& to) {
  std::error_code ec;
  fs::file_status status = fs::symlink_status(from, ec);
  if (fs::is_symlink(status)) {
    fs::copy_symlink(from, to, ec);
  } else if (fs::is_directory(status)) {
    fs::create_directory(to, from, ec);
    for (const fs::directory_entry& entry : fs::directory_iterator(from, ec)) {
      if (Status carried = CarryOver(entry.path(), to / entry.path().filename()); !carried) return carried;
    }
  } else if (fs::copy_file(from, to, ec)) {
    fs::last_write_time(to, fs::last_write_time(from, ec), ec);
  }
  if (ec) return Status::Fail("ファイルを引き継げません (" + ErrorReason(ec.value()) + "): " + from.string());
  return Status::Ok();
}

// The first folder inside `folder`, links not followed, that another file system is mounted on.
std::optional<fs::path> MountInside(const fs::path& folder, dev_t device) {
  std::error_code ec;
  for (auto entry = fs::recursive_directory_iterator(folder, ec); !ec && entry != fs::recursive_directory_iterator();
       entry.increment(ec)) {
    struct stat info {};
    if (::lstat(entry->path().c_str(), &info) == 0 && S_ISDIR(info.st_mode) && info.st_dev != device) {
      return entry->path();
    }
  }
  return std::nullopt;
}

}  // namespace

DirectoryState InspectDataDirectory(const std::string& dir) {
  std::error_code ec;
  fs::path path = WithoutSlash(dir);
  if (!fs::exists(path, ec)) return DirectoryState::kMissing;
  if (!fs::is_directory(path, ec)) return DirectoryState::kNotADirectory;
  if (fs::is_regular_file(path / kImportMarkerName, ec)) return DirectoryState::kImported;
  return fs::is_empty(path, ec) ? DirectoryState::kEmpty : DirectoryState::kForeign;
}

Status CheckTarget(const std::string& dir, DirectoryState state, bool force) {
  if (state == DirectoryState::kNotADirectory) return Status::Fail(dir + ": フォルダではありません");
  if (state == DirectoryState::kForeign && !force) {
    return Status::Fail(dir + ": 取り込みで作ったフォルダではありません (上書きするには --force)");
  }
  return Status::Ok();
}

Status CheckReplaceable(const std::string& dir, const std::string& shown) {
  fs::path target = WithoutSlash(dir), parent = target.parent_path();
  std::error_code ec;
  fs::create_directories(parent, ec);
  if (ec)
    return Status::Fail(shown + ": 親フォルダ " + parent.string() + " を作成できません (" + ErrorReason(ec.value()) +
                        ")");
  struct stat self, above;
  if (::stat(target.c_str(), &self) == 0 && ::stat(parent.c_str(), &above) == 0 &&
      (self.st_dev != above.st_dev || self.st_ino == above.st_ino)) {
    return Status::Fail(shown +
                        ": マウントポイントは置き換えられません。取り込みはフォルダを丸ごと置き換えるため、"
                        "その中に作るフォルダを指定してください");
  }
  if (::access(parent.c_str(), W_OK) != 0) {
    return Status::Fail(shown + ": 親フォルダ " + parent.string() + " にフォルダを作れません (" + ErrorReason(errno) +
                        ")。取り込みは新しいデータを隣のフォルダに書いてから置き換えます");
  }
  return Status::Ok();
}

Status CheckNoMountInside(const std::string& dir, const std::string& shown) {
  struct stat self {};
  if (::stat(WithoutSlash(dir).c_str(), &self) != 0) return Status::Ok();
  if (std::optional<fs::path> mount = MountInside(WithoutSlash(dir), self.st_dev)) {
    return Status::Fail(shown + ": 中の " + mount->string() +
                        " は別のファイルシステムのマウントポイントです。取り込みはフォルダを丸ごと置き換えるため、"
                        "アンマウントするか DIR の外に移してください");
  }
  return Status::Ok();
}

StagingDirectory::StagingDirectory(std::string dir) : dir_(std::move(dir)) {
  fs::path target = WithoutSlash(dir_);
  staging_ = (target.parent_path() / (StagingPrefix(dir_) + std::to_string(::getpid()))).string() + "/";
}

StagingDirectory::~StagingDirectory() {
  std::error_code ec;
  if (!switched_) fs::remove_all(WithoutSlash(staging_), ec);
}

Status StagingDirectory::Create() {
  std::error_code ec;
  RemoveLeftovers(dir_);
  if (!fs::create_directory(WithoutSlash(staging_), ec)) {
    return Status::Fail(dir_ + ": 隣に作業フォルダを作れません (" + ErrorReason(ec.value()) + ")");
  }
  return Status::Ok();
}

Status StagingDirectory::CarryOverForeignEntries() {
  std::error_code ec;
  for (const fs::directory_entry& entry : fs::directory_iterator(WithoutSlash(dir_), ec)) {
    if (ImportedEntries().count(entry.path().filename().string())) continue;
    if (Status status = CarryOver(entry.path(), WithoutSlash(staging_) / entry.path().filename()); !status) {
      return status;
    }
  }
  if (ec) return Status::Fail("フォルダを読めません (" + ErrorReason(ec.value()) + "): " + dir_);
  return Status::Ok();
}

Status StagingDirectory::SwitchIn() {
  std::string target = WithoutSlash(dir_).string(), staging = WithoutSlash(staging_).string();
  std::error_code ec;
  bool exchange = fs::exists(target, ec);
  if (exchange) {
    if (Status status = CarryOverForeignEntries(); !status) return status;
  }
  if (!FlushFileSystem(staging))
    return Status::Fail(dir_ + ": 書き込んだファイルをディスクに送れません (" + ErrorReason(errno) + ")");
  int renamed = exchange ? ::renameat2(AT_FDCWD, staging.c_str(), AT_FDCWD, target.c_str(), RENAME_EXCHANGE)
                         : std::rename(staging.c_str(), target.c_str());
  if (renamed != 0) return Status::Fail(dir_ + ": フォルダを置き換えられません (" + ErrorReason(errno) + ")");
  // With an exchange, the staging name now holds the old directory; the destructor removes it.
  switched_ = !exchange;
  FlushFolder(WithoutSlash(dir_).parent_path().string());
  return Status::Ok();
}

}  // namespace kestrova
