/*
 * Builds each data-directory file whole in memory and hands it to a Store in one write. A price
 * record is 26 bytes: four floats, a double volume and a 16-bit percentage, and ReadPriceRecords
 * takes the same offsets back apart. The name files start as ten groups of 1000 blank records, and
 * each stock's record is then overwritten in place.
 */
#include "data/data_writer.h"

#include <cerrno>
#include <cstring>

#include "data/bar_series.h"
#include "data/calendar.h"
#include "data/codes.h"
#include "data/cp932.h"
#include "data/file_io.h"
#include "data/formats.h"
#include "data/stock_table.h"

namespace kestrova {

namespace {

template <typename T>
void AppendLittleEndian(std::string& out, T value) {
  char bytes[sizeof value];
  std::memcpy(bytes, &value, sizeof value);
  out.append(bytes, sizeof value);
}

Status WriteOrFail(const std::string& path, const std::string& bytes, Store& store) {
  if (store.Write(path, bytes)) return Status::Ok();
  return Status::Fail("ファイルを書き込めません (" + ErrorReason(errno) + "): " + path);
}

void AppendPriceRecord(std::string& out, const PriceRecord& record) {
  AppendLittleEndian(out, record.open);
  AppendLittleEndian(out, record.high);
  AppendLittleEndian(out, record.low);
  AppendLittleEndian(out, record.close);
  AppendLittleEndian(out, record.volume);
  // The order fixes the offsets ReadPriceRecords uses: floats at 0, 4, 8 and 12, the double at 16
  // and the percentage at 24, 26 bytes in all.
  AppendLittleEndian(out, record.adjustPct);
}

std::string FloatLines(const std::vector<float>& values) {
  std::string text;
  for (float value : values) text += FormatShortestFloat(value) + "\r\n";
  return text;
}

}  // namespace

std::string EncodeNameField(std::string_view utf8) {
  std::string field;
  for (std::size_t i = 0; i < utf8.size();) {
    std::size_t next = i + 1;
    while (next < utf8.size() && (static_cast<unsigned char>(utf8[next]) & 0xC0) == 0x80) ++next;
    std::string_view character = utf8.substr(i, next - i);
    std::string encoded = EncodeCp932(character);
    // A character without a CP932 form shows as a full-width question mark, not as a plain one.
    if (encoded == "?" && character != "?") encoded = EncodeCp932("？");
    // Stops at the first character that no longer fits, so a two-byte character is never split;
    // with one byte of room left it is dropped and the padding below fills that byte.
    if (field.size() + encoded.size() > kNameChars) break;
    field += encoded;
    i = next;
  }
  field.resize(kNameChars, ' ');
  return field;
}

std::string EncodePriceRecord(const PriceRecord& record) {
  std::string bytes;
  AppendPriceRecord(bytes, record);
  return bytes;
}

std::vector<PriceRecord> ReadPriceRecords(const std::string& dataDir, int16_t timeFrame, int code, const Store& store) {
  std::vector<PriceRecord> records(kSlots);
  // A missing file reads as no bytes, which leaves every record zero.
  std::string bytes = store.Read(PriceFilePath(dataDir, timeFrame, code)).value_or(std::string());
  // Only whole 26-byte records are read; a cut final record and every slot after it stay zero.
  for (std::size_t slot = 0; slot < records.size() && bytes.size() >= (slot + 1) * kPriceRecordSize; ++slot) {
    const char* at = bytes.data() + slot * kPriceRecordSize;
    PriceRecord& record = records[slot];
    std::memcpy(&record.open, at, 4);
    std::memcpy(&record.high, at + 4, 4);
    std::memcpy(&record.low, at + 8, 4);
    std::memcpy(&record.close, at + 12, 4);
    std::memcpy(&record.volume, at + 16, 8);
    std::memcpy(&record.adjustPct, at + 24, 2);
  }
  return records;
}

Status WriteDriverFile(const std::string& driverPath, const std::string& dataDir) {
  return WriteOrFail(driverPath, "\"" + dataDir + "\"\r\n", Disk());
}

Status WriteCalendar(const std::string& dataDir, int16_t timeFrame, const std::vector<float>& stored, Store& store) {
  return WriteOrFail(dataDir + CalendarFileName(timeFrame), FloatLines(stored), store);
}

Status WritePriceFile(const std::string& dataDir, int16_t timeFrame, int code, const std::vector<PriceRecord>& records,
                      Store& store) {
  std::string path = PriceFilePath(dataDir, timeFrame, code);
  // The folders of the path are made before the write, since they may not exist yet.
  store.MakeFoldersFor(path);
  std::string bytes;
  bytes.reserve(records.size() * kPriceRecordSize);
  for (const PriceRecord& record : records) AppendPriceRecord(bytes, record);
  return WriteOrFail(path, bytes, store);
}

Status WriteStockTable(const std::string& dataDir, const std::vector<float>& codes, Store& store) {
  return WriteOrFail(StockTablePath(dataDir), FloatLines(codes), store);
}

Status WriteNameFiles(const std::string& dataDir, const std::vector<std::pair<int, std::string>>& stocks,
                      Store& store) {
  // One file per group 0..9, each first filled with 1000 records of code 0 and a blank name, so
  // that untouched records read as empty.
  std::vector<std::string> files(10);
  for (std::string& file : files) {
    for (int record = 0; record < 1000; ++record) {
      AppendLittleEndian(file, 0.0f);
      file.append(kNameChars, ' ');
    }
  }
  for (const auto& [code, name] : stocks) {
    // Codes outside 1..kMaxCode have no record and are skipped without an error.
    if (code < 1 || code > kMaxCode) continue;
    std::string record;
    AppendLittleEndian(record, static_cast<float>(code));
    record += EncodeNameField(name);
    // A record replaces its slot in its group's file, code 1001 going to group 1; a code listed
    // twice keeps its last name.
    files[CodeGroup(code)].replace((NameRecordNumber(code) - 1) * kNameRecordSize, kNameRecordSize, record);
  }
  for (int group = 0; group < 10; ++group) {
    // Groups are written in order and the first failure returns at once, leaving the earlier
    // groups already written.
    Status status = WriteOrFail(NameFilePath(dataDir, group), files[group], store);
    if (!status) return status;
  }
  return Status::Ok();
}

}  // namespace kestrova
