#pragma once
// The daily bars of a data directory written out as quote files, in the form the import reads:
// the stocks of the table that have a name record as version-2 daily quotes (one block of rows per
// day, as the exchange's data service delivers them), their names, and series 1004 as an index file
// with its volume.
// A day without trading has empty price fields; a bar with an adjustment percentage p carries the
// factor 1 / (1 + p / 100).

#include <cstdint>
#include <string>

#include "data/data_writer.h"
#include "data/status.h"

namespace kestrova {

// One version-2 quote row (Date,Code,O,H,L,C,Vo,AdjFactor) with its CR LF.
std::string QuoteCsvRow(int32_t date, int code, const PriceRecord& bar);

struct QuoteExportPaths {
  std::string quotes, names, index;
};

Status ExportDailyQuotes(const std::string& dataDir, const QuoteExportPaths& paths);

}  // namespace kestrova
