#pragma once
// The record of the last update of a data directory, kept beside it ("DIR.update" next to "DIR/"),
// so that an update which failed, and left the directory as it was, is still told: which program
// filled the directory, its last day, when the update ran and how it ended. The import and the
// fetch write it at their end; the desktop program shows it under its main window.

#include <cstdint>
#include <optional>
#include <string>

namespace kestrova {

enum class UpdateKind { kImport, kFetch };

struct UpdateRecord {
  UpdateKind kind = UpdateKind::kImport;
  int32_t lastDay = 0;  // yyyymmdd of the directory's last daily slot after the update; 0 when none
  std::string time;     // local time of the end, "YYYY/MM/DD HH:MM"
  bool ok = true;
  std::string message;  // why it failed, or what there was to say; one line
};

// "/x/market.update" for "/x/market/" (or "/x/market").
std::string UpdateRecordPath(const std::string& dataDir);

// The last day of the daily calendar in `dataDir`, 0 when it cannot be read.
int32_t LastDataDay(const std::string& dataDir);

// Records the end of an update of `dataDir` now; a record that cannot be written is left out, as
// it changes nothing of the update itself.
void RecordUpdate(const std::string& dataDir, UpdateKind kind, bool ok, const std::string& message);

// The record kept beside `dataDir`; nullopt when there is none or it is not one.
std::optional<UpdateRecord> ReadUpdateRecord(const std::string& dataDir);

// The record as it is kept, and read back; nullopt for a text that is not one.
std::string FormatUpdateRecord(const UpdateRecord& record);
std::optional<UpdateRecord> ParseUpdateRecord(const std::string& text);

}  // namespace kestrova
