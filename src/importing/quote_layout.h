#pragma once
// Which layout a header names: the daily quotes of many stocks under version 2 or version 1 column
// names, or a per-stock file without a code column. A header with a name twice, or one that names
// no accepted layout, is refused with the names it holds.

#include <string_view>
#include <vector>

#include "data/status.h"
#include "importing/csv_reader.h"

namespace kestrova {

struct QuoteColumns {
  int date = -1, code = -1, volume = -1, factor = -1;
  int prices[4] = {-1, -1, -1, -1};  // open, high, low, close
};

// Finds the columns of the header `csv` holds, by name; the prices under version 2 or version 1
// names. Fails naming the file, the header's line and the problem.
Status FindColumns(const CsvReader& csv, bool needCode, QuoteColumns& columns);

// Whether a row read after the header holds `columnName` as one of its fields: a header again, as
// where two files were joined, when that name can be no value of a row.
bool IsHeaderRow(const std::vector<std::string_view>& fields, std::string_view columnName);

}  // namespace kestrova
