/*
 * Writes and reads back a record of how a data directory's last update ended, as key=value lines
 * in a file beside the directory. RecordUpdate gathers the directory's last calendar day and the
 * local time and formats them. ReadUpdateRecord parses the file again, so FormatUpdateRecord and
 * ParseUpdateRecord must agree on the keys and on the words for kind and outcome.
 */
#include "data/update_record.h"

#include <ctime>
#include <sstream>

#include "data/calendar.h"
#include "data/file_io.h"
#include "data/workspace.h"

namespace kestrova {

namespace {

constexpr const char* kImportWord = "import";
constexpr const char* kFetchWord = "fetch";

std::string LocalTimeNow() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  ::localtime_r(&now, &local);
  char text[32];
  std::strftime(text, sizeof text, "%Y/%m/%d %H:%M", &local);
  return text;
}

// A line break in the message would begin a new key line, so each one is turned into a blank.
std::string OneLine(std::string text) {
  for (char& c : text) {
    if (c == '\n' || c == '\r') c = ' ';
  }
  return text;
}

}  // namespace

std::string UpdateRecordPath(const std::string& dataDir) {
  std::string path = dataDir;
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path + ".update";
}

int32_t LastDataDay(const std::string& dataDir) {
  std::string dir = dataDir.empty() || dataDir.back() == '/' ? dataDir : dataDir + '/';
  Calendar calendar;
  if (!LoadCalendar(dir, kDaily, calendar)) return 0;
  // Scans down from slot 300 and takes the date of the highest slot whose stored raw date is
  // non-zero.
  for (int slot = kSlots; slot >= 1; --slot) {
    if (calendar.CalendarRaw[slot] != 0) return calendar.CalendarDate[slot];
  }
  return 0;
}

void RecordUpdate(const std::string& dataDir, UpdateKind kind, bool ok, const std::string& message) {
  UpdateRecord record{kind, LastDataDay(dataDir), LocalTimeNow(), ok, OneLine(message)};
  // ReplaceFile's result is not checked, so a record that cannot be written leaves the outcome of
  // the update unchanged.
  ReplaceFile(UpdateRecordPath(dataDir), FormatUpdateRecord(record));
}

std::optional<UpdateRecord> ReadUpdateRecord(const std::string& dataDir) {
  std::optional<std::string> text = ReadWholeFile(UpdateRecordPath(dataDir));
  if (!text) return std::nullopt;
  return ParseUpdateRecord(*text);
}

std::string FormatUpdateRecord(const UpdateRecord& record) {
  std::ostringstream out;
  out << "kind=" << (record.kind == UpdateKind::kFetch ? kFetchWord : kImportWord) << "\n"
      << "last_day=" << record.lastDay << "\n"
      << "time=" << record.time << "\n"
      << "outcome=" << (record.ok ? "ok" : "failed") << "\n"
      << "message=" << OneLine(record.message) << "\n";
  return out.str();
}

std::optional<UpdateRecord> ParseUpdateRecord(const std::string& text) {
  UpdateRecord record;
  bool kind = false, outcome = false;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    std::size_t equals = line.find('=');
    if (equals == std::string::npos) continue;
    std::string key = line.substr(0, equals), value = line.substr(equals + 1);
    if (key == "kind") {
      // A later line with the same key overwrites an earlier one. A kind word that is not known
      // clears the flag, so the whole record is refused.
      kind = value == kImportWord || value == kFetchWord;
      record.kind = value == kFetchWord ? UpdateKind::kFetch : UpdateKind::kImport;
    } else if (key == "last_day") {
      // A last_day with no number in it gives 0.
      record.lastDay = static_cast<int32_t>(std::strtol(value.c_str(), nullptr, 10));
    } else if (key == "time") {
      record.time = value;
    } else if (key == "outcome") {
      outcome = value == "ok" || value == "failed";
      record.ok = value == "ok";
    } else if (key == "message") {
      record.message = value;
    }
  }
  if (!kind || !outcome) return std::nullopt;
  return record;
}

}  // namespace kestrova
