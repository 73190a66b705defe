/*
 * Reproduces only the file reads of the screen command: ReadScreenFiles walks the calendar, the
 * fixed series and the stock table, then passes the result file's text to ReadListedPriceFiles for
 * the listed stocks. A failed read of the calendar, a price file, the table or the result file
 * aborts the process.
 */
#include "screen_floor.h"

#include <cstdlib>
#include <cstring>

#include "data/bar_series.h"
#include "data/calendar.h"
#include "data/file_io.h"
#include "data/result_file.h"
#include "data/stock_table.h"

namespace kestrova {

namespace {

void ReadPriceFile(const std::string& dataDir, int code) {
  // Reads the first kSlots records from offset 0; a missing or unreadable file aborts.
  if (!ReadFileRange(PriceFilePath(dataDir, kDaily, code), 0, kSlots * kPriceRecordSize)) std::abort();
}

bool NameRecordCarries(const std::string& dataDir, int code) {
  std::optional<std::string> record = ReadFileRange(NameFilePath(dataDir, CodeGroup(code)),
                                                    (NameRecordNumber(code) - 1) * kNameRecordSize, kNameRecordSize);
  float stored = 0;
  // A missing or short record leaves stored at 0, which matches no code in 1301..9999.
  if (record && record->size() == kNameRecordSize) std::memcpy(&stored, record->data(), sizeof stored);
  return stored == static_cast<float>(code);
}

// The code of each line after the header: the digits after the first comma.
int ReadListedPriceFiles(const std::string& dataDir, const std::string& resultText) {
  int listed = 0;
  // Starting at the first newline skips the header; a trailing newline finds no comma after it and
  // ends the loop uncounted. A line "1,7203,..." reads price file 7203.
  for (std::size_t line = resultText.find('\n'); line != std::string::npos; line = resultText.find('\n', line + 1)) {
    std::size_t comma = resultText.find(',', line);
    if (comma == std::string::npos) break;
    ReadPriceFile(dataDir, std::atoi(resultText.c_str() + comma + 1));
    ++listed;
  }
  return listed;
}

}  // namespace

int ReadScreenFiles(const std::string& dataDir, bool readsMarket) {
  const std::string calendar = dataDir + CalendarFileName(kDaily);
  if (!ReadWholeFile(calendar)) std::abort();
  ReadPriceFile(dataDir, 1014);
  ReadPriceFile(dataDir, 1015);
  if (readsMarket) ReadPriceFile(dataDir, 1004);
  StockTableReader table;
  if (!table.Open(dataDir)) std::abort();
  while (!table.AtEnd()) {
    float code = table.NextCode();
    if (code < 1301 || code > 9999) continue;
    if (NameRecordCarries(dataDir, static_cast<int>(code))) ReadPriceFile(dataDir, static_cast<int>(code));
  }
  if (!ReadWholeFile(calendar)) std::abort();
  std::optional<std::string> result = ReadWholeFile(ResultFilePath(dataDir));
  if (!result) std::abort();
  return ReadListedPriceFiles(dataDir, *result);
}

}  // namespace kestrova
