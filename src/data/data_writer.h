#pragma once
// Writes a data directory in the formats the market-data application keeps: calendars, price files,
// the stock table and the name files, into a store (the disk when none is named). The demo market,
// the imports and the test fixtures are made with it.

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "data/status.h"
#include "data/store.h"

namespace kestrova {

struct PriceRecord {
  float open = 0, high = 0, low = 0, close = 0;
  double volume = 0;
  int16_t adjustPct = 0;
};

// A name as the 16-byte CP932 field of a name record: cut at a whole character, padded with blanks;
// a character that CP932 cannot hold becomes a full-width "？".
std::string EncodeNameField(std::string_view utf8);
// One 26-byte price record, little-endian.
std::string EncodePriceRecord(const PriceRecord& record);

// The 300 records of a price file as stored, without repair; records past the file's end are
// empty bars.
std::vector<PriceRecord> ReadPriceRecords(const std::string& dataDir, int16_t timeFrame, int code,
                                          const Store& store = Disk());

Status WriteDriverFile(const std::string& driverPath, const std::string& dataDir);
// Up to 300 stored dates (yymmdd), one per line.
Status WriteCalendar(const std::string& dataDir, int16_t timeFrame, const std::vector<float>& stored,
                     Store& store = Disk());
// Records for slots 1, 2, ...; the folders are created as needed.
Status WritePriceFile(const std::string& dataDir, int16_t timeFrame, int code, const std::vector<PriceRecord>& records,
                      Store& store = Disk());
Status WriteStockTable(const std::string& dataDir, const std::vector<float>& codes, Store& store = Disk());
// index0..index9 with 1000 records each; a record that holds no stock carries code 0.
Status WriteNameFiles(const std::string& dataDir, const std::vector<std::pair<int, std::string>>& stocks,
                      Store& store = Disk());

}  // namespace kestrova
