/*
 * Locates the stock table and the per-group name files, and reads 20-byte name records from them
 * through a Store. A record starts at (NameRecordNumber - 1) * 20 in the file of the code's group.
 * It holds the code as a float in its first four bytes, then 16 bytes of CP932 name. A lookup
 * counts only when that stored float equals the requested code. ReadNameRecord reads one record
 * per call, while NameBook reads each group's file once and slices records out of it; both decode
 * the same way, so a miss still yields 16 blanks.
 */
#include "data/stock_table.h"

#include <cmath>
#include <cstring>

#include "data/bar_series.h"
#include "data/codes.h"
#include "data/cp932.h"
#include "data/file_io.h"

namespace kestrova {

Status StockTableReader::Open(const std::string& dataDir, const Store& store) {
  std::string path = StockTablePath(dataDir);
  std::optional<std::string> text = store.Read(path);
  if (!text) {
    // Dropping the previous reader makes AtEnd true, so a loop over a table that failed to open
    // ends at once instead of calling NextCode.
    items_.reset();
    return Status::Fail(CannotOpen("銘柄表", path));
  }
  items_.emplace(std::move(*text));
  return Status::Ok();
}

std::string StockTablePath(const std::string& dataDir) { return dataDir + "KARAURI.TBL"; }

std::string NameFilePath(const std::string& dataDir, int group) { return dataDir + "index" + std::to_string(group); }

int NameRecordNumber(int code) { return code - 1000 * CodeGroup(code); }

bool HasNameRecord(float code) { return code >= 1 && code <= kMaxCode && code == std::floor(code); }

Status CheckNameFile(const std::string& dataDir, int group, const Store& store) {
  std::string path = NameFilePath(dataDir, group);
  std::optional<std::size_t> size = store.Size(path);
  if (!size) return Status::Fail(CannotOpen("銘柄名ファイル", path));
  // Only the size is checked: a file shorter than 1000 * 20 = 20000 bytes cannot hold every
  // record.
  if (*size < kNameRecords * kNameRecordSize) return Status::Fail("銘柄名ファイルが途中で切れています: " + path);
  return Status::Ok();
}

Status NameFileCheck::ForCode(const std::string& dataDir, float code, const Store& store) {
  if (!HasNameRecord(code)) return Status::Ok();
  int group = CodeGroup(static_cast<int>(code));
  // Only a group found sound is skipped; a failed group is checked again, so its failure repeats
  // for each later code of that group.
  if (sound_[group]) return Status::Ok();
  Status status = CheckNameFile(dataDir, group, store);
  sound_[group] = status.ok();
  return status;
}

namespace {

// Example: a record number of 234 starts at byte 233 * 20 = 4660.
std::size_t NameRecordOffset(int code) { return (NameRecordNumber(code) - 1) * kNameRecordSize; }

// The field of a whole 20-byte record into `field`; true when the record carries `code`.
bool TakeNameRecord(std::string_view record, float code, std::string& field) {
  // The name is taken even when the codes differ, so the field holds whatever the record stores.
  field.assign(record.substr(4, kNameChars));
  float stored;
  std::memcpy(&stored, record.data(), sizeof stored);
  return stored == code;
}

}  // namespace

bool ReadNameRecord(const std::string& dataDir, float code, std::string& field, const Store& store) {
  // Blanks go in first, so every early return still leaves a 16-byte field.
  field.assign(kNameChars, ' ');
  if (!HasNameRecord(code)) return false;
  int whole = static_cast<int>(code);
  char record[kNameRecordSize];
  std::optional<std::size_t> size =
      store.ReadRangeInto(NameFilePath(dataDir, CodeGroup(whole)), NameRecordOffset(whole), record, kNameRecordSize);
  // A short read and an unopenable file (nullopt) both count as no record.
  if (size != kNameRecordSize) return false;
  return TakeNameRecord(std::string_view(record, kNameRecordSize), code, field);
}

std::string DecodeNameField(std::string_view field) { return FitToChars(DecodeCp932(field), kNameChars); }

bool LookupStockName(const std::string& dataDir, float code, std::string& name, const Store& store) {
  std::string field;
  bool found = ReadNameRecord(dataDir, code, field, store);
  name = DecodeNameField(field);
  return found;
}

std::string WithoutPadding(std::string name) {
  while (!name.empty() && name.back() == ' ') name.pop_back();
  return name;
}

const std::optional<std::string>& NameBook::File(const std::string& dataDir, int group, const Store& store) {
  // A failed read is remembered as nullopt, so a missing file is tried only once per book.
  if (!read_[group]) files_[group] = store.Read(NameFilePath(dataDir, group));
  read_[group] = true;
  return files_[group];
}

bool NameBook::Lookup(const std::string& dataDir, float code, std::string& name, const Store& store) {
  std::string field(kNameChars, ' ');
  bool found = false;
  if (HasNameRecord(code)) {
    int whole = static_cast<int>(code);
    const std::optional<std::string>& file = File(dataDir, CodeGroup(whole), store);
    std::size_t offset = NameRecordOffset(whole);
    // Checking the size before substr keeps a short file from throwing; a record beyond its end is
    // a miss.
    if (file && file->size() >= offset + kNameRecordSize) {
      found = TakeNameRecord(std::string_view(*file).substr(offset, kNameRecordSize), code, field);
    }
  }
  name = DecodeNameField(field);
  return found;
}

}  // namespace kestrova
