/*
 * Writes the daily bars of a data directory out as three text files: quotes, names and index. It
 * walks the stock table and keeps each code from kFirstStockCode up that has a name record,
 * reading its daily records. Then, for each calendar slot that holds a date, it appends one row
 * per kept stock and one row of the kCompositeCode series. Codes are written with a trailing 0,
 * and only the names text is encoded to CP932.
 */
#include "importing/quote_export.h"

#include <fstream>
#include <vector>

#include "data/bar_series.h"
#include "data/calendar.h"
#include "data/cp932.h"
#include "data/data_writer.h"
#include "data/file_io.h"
#include "data/formats.h"
#include "data/stock_table.h"
#include "data/workspace.h"
#include "market/adjustment.h"
#include "market/codes.h"

namespace kestrova {

namespace {

struct StockBars {
  int code = 0;
  std::string name;
  std::vector<PriceRecord> bars;  // the 300 daily records as stored
};

// Expects an eight-digit YYYYMMDD number, so 20240315 becomes "2024-03-15".
std::string IsoDate(int32_t date) {
  std::string text = std::to_string(date);
  return text.substr(0, 4) + "-" + text.substr(4, 2) + "-" + text.substr(6, 2);
}

// Open, high, low and close; empty fields on a day without trading.
std::string PriceFields(const PriceRecord& bar) {
  // An open of 0 marks a day without trade; the three commas keep the field count of a traded row.
  if (bar.open == 0) return ",,,";
  return FormatShortestFloat(bar.open) + "," + FormatShortestFloat(bar.high) + "," + FormatShortestFloat(bar.low) +
         "," + FormatShortestFloat(bar.close);
}

}  // namespace

std::string QuoteCsvRow(int32_t date, int code, const PriceRecord& bar) {
  return IsoDate(date) + "," + std::to_string(code) + "0," + PriceFields(bar) + "," + FormatShortestDouble(bar.volume) +
         "," + FormatShortestDouble(1 / FactorOfPct(bar.adjustPct)) + "\r\n";
}

namespace {

Status WriteText(const std::string& path, const std::string& text) {
  return WriteWholeFile(path, text) ? Status::Ok() : Status::Fail("ファイルを書き込めません: " + path);
}

}  // namespace

// Stops at the first failure. The quotes file is written before the names and index files, so a
// later failure can leave it written.
Status ExportDailyQuotes(const std::string& dataDir, const QuoteExportPaths& paths) {
  Calendar calendar;
  if (Status status = LoadCalendar(dataDir, kDaily, calendar); !status) return status;
  StockTableReader table;
  if (Status status = table.Open(dataDir); !status) return status;
  std::vector<StockBars> stocks;
  std::string names = "Code,CoName\r\n";
  NameBook book;
  while (!table.AtEnd()) {
    float code = table.NextCode();
    std::string name;
    // Series codes below kFirstStockCode, and codes without a name record, get neither quote rows
    // nor a names line.
    if (code < kFirstStockCode || !book.Lookup(dataDir, code, name)) continue;
    name = WithoutPadding(name);
    stocks.push_back({static_cast<int>(code), name, ReadPriceRecords(dataDir, kDaily, static_cast<int>(code))});
    names += std::to_string(static_cast<int>(code)) + "0," + name + "\r\n";
  }
  std::string quotes = "Date,Code,O,H,L,C,Vo,AdjFactor\r\n";
  std::string index = "Date,O,H,L,C,Vo\r\n";
  std::vector<PriceRecord> indexBars = ReadPriceRecords(dataDir, kDaily, kCompositeCode);
  for (int slot = 0; slot < kSlots; ++slot) {
    // Calendar dates are indexed from 1 and records from 0, so record slot s pairs with
    // CalendarDate[s + 1].
    if (!SlotHoldsDate(calendar, slot + 1)) continue;
    int32_t date = calendar.CalendarDate[slot + 1];
    // Rows are grouped by day, with the stocks of a day in stock-table order.
    for (const StockBars& stock : stocks) quotes += QuoteCsvRow(date, stock.code, stock.bars[slot]);
    index += IsoDate(date) + "," + PriceFields(indexBars[slot]) + "," + FormatShortestDouble(indexBars[slot].volume) +
             "\r\n";
  }
  if (Status status = WriteText(paths.quotes, quotes); !status) return status;
  if (Status status = WriteText(paths.names, EncodeCp932(names)); !status) return status;
  return WriteText(paths.index, index);
}

}  // namespace kestrova
