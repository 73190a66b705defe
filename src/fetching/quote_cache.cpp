/*
 * Keeps the quote cache. A day's answer is written to a staged temporary file and read back with
 * the same QuoteFileReader and QuoteSet the import uses. Only then is it committed under its day
 * name; a refused answer is moved aside instead, and the error message is rewritten to name where
 * the file ended up. LockQuoteCache is taken before days are written, and SetRefusedDaysAside runs
 * after an import refuses days that are already cached.
 */
#include "fetching/quote_cache.h"

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <set>
#include <system_error>

#include "data/file_io.h"
#include "data/formats.h"
#include "data/user_folders.h"
#include "importing/quote_files.h"
#include "importing/quote_set.h"

namespace kestrova {

namespace {

// `text` with every `from` replaced by `to`.
std::string ReplaceAll(std::string text, const std::string& from, const std::string& to) {
  // Searching again from past the inserted `to` keeps a `to` that contains `from` from being
  // matched again without end.
  for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
  return text;
}

std::string DateList(const std::vector<int32_t>& dates) {
  std::string list;
  // Dates are joined with ", ", each in slash form; an empty list gives an empty string.
  for (int32_t date : dates) list += (list.empty() ? "" : ", ") + FormatDateSlashes(date);
  return list;
}

// Whether the import accepts the quote file `path` as the day `date`.
Status CheckDay(const std::string& path, int32_t date) {
  QuoteSet set;
  QuoteFileReader reader(set);
  // A read or a sort that the import would fail on fails the check with that same status.
  if (Status status = reader.ReadQuotes(path); !status) return status;
  if (Status status = set.SortByDate(); !status) return status;
  std::vector<int32_t> others;
  // Any date other than `date` among the rows makes the day refused, and each such date is listed
  // in the message.
  for (int32_t held : set.dates()) {
    if (held != date) others.push_back(held);
  }
  if (others.empty()) return Status::Ok();
  return Status::Fail(path + ": " + FormatDateSlashes(date) + " を求めた応答に別の日 " + DateList(others) +
                      " の行があります");
}

Status WriteFailure(const std::string& path) {
  // Reads errno, so it has to be called straight after the failed write or commit.
  return Status::Fail("キャッシュに書き込めません (" + ErrorReason(errno) + "): " + path);
}

}  // namespace

std::string DefaultQuoteCache(const char* xdgCacheHome, const char* home) {
  std::string folder = UserFolder(xdgCacheHome, home, ".cache");
  // An empty folder, when no usable base folder is found, gives an empty cache path rather than a
  // relative "quotes/".
  return folder.empty() ? "" : folder + "quotes/";
}

std::string DayQuoteFile(const std::string& cacheDir, int32_t date) {
  return cacheDir + "daily_quotes_" + std::to_string(date) + ".csv";
}

std::string RefusedDayFile(const std::string& dayFile) { return dayFile + ".refused"; }

Status LockQuoteCache(const std::string& cacheDir, bool noWait, const WaitNotice& onWait,
                      std::optional<DirectoryLock>& lock) {
  std::error_code error;
  std::filesystem::create_directories(cacheDir, error);
  if (error)
    return Status::Fail("キャッシュのフォルダを作成できません (" + ErrorReason(error.value()) + "): " + cacheDir);
  lock.emplace(cacheDir, true);
  return LockWriterOrWait(*lock, cacheDir, noWait, onWait, "同じキャッシュを別の fetch が使っています",
                          "同じキャッシュを使う別の fetch が終わるのを待っています");
}

Status CacheDay(const std::string& path, int32_t date, const std::string& text) {
  StagedFile staged(path);
  if (!staged.Write(text)) return WriteFailure(path);
  // The check reads the temporary file, so a refused answer never appears under the day's name.
  if (Status status = CheckDay(staged.temporaryPath(), date); !status) {
    std::string aside = RefusedDayFile(path);
    std::string temp = staged.temporaryPath();
    bool kept = staged.MoveAside(aside);
    // The message names the temporary file, which no longer exists after MoveAside. It is
    // rewritten to name the .refused file, or the day's path when the move failed.
    return Status::Fail(ReplaceAll(status.message(), temp, kept ? aside : path) +
                        " (取り込めない応答なのでキャッシュしません)");
  }
  // Only a day that passed the check is renamed into place.
  return staged.Commit(true) ? Status::Ok() : WriteFailure(path);
}

Status CacheFile(const std::string& path, const std::string& text) {
  StagedFile staged(path);
  return staged.Write(text) && staged.Commit(true) ? Status::Ok() : WriteFailure(path);
}

std::vector<std::string> SetRefusedDaysAside(const std::vector<std::string>& dayFiles, const std::vector<int32_t>& days,
                                             const Status& refusal) {
  std::vector<std::string> moved;
  // The two lists are walked in step, up to the length of the shorter.
  for (std::size_t i = 0; i < dayFiles.size() && i < days.size(); ++i) {
    // A day is named by the refusal either by its file or by its date; when neither matches, the
    // day stays in the cache.
    bool named = refusal.file() == dayFiles[i] || refusal.day() == days[i];
    std::string aside = RefusedDayFile(dayFiles[i]);
    // A failed rename leaves the day in the cache and out of the returned list.
    if (named && std::rename(dayFiles[i].c_str(), aside.c_str()) == 0) moved.push_back(aside);
  }
  return moved;
}

}  // namespace kestrova
