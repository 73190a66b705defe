#pragma once
// One page of a service answer, {"data": [{...}, ...], "pagination_key": "..."}, read on demand
// (no tree of the page is built) and written as CSV lines of the fields an endpoint keeps.

#include <string>
#include <string_view>
#include <vector>

#include "data/status.h"
#include "fetching/service_text.h"

namespace kestrova {

struct PageRows {
  long rows = 0;              // objects of "data" read
  std::string paginationKey;  // "" on the last page
};

// The header line of the CSV columns `fields`.
std::string CsvHeader(const std::vector<std::string_view>& fields);

// Appends one CSV line per object of the page's "data" to `csv`, with the values of `fields` in
// their order: text as `text` cleans it (in double quotes when it holds a comma or a quote), a
// number in its shortest exact form, null or a missing field as an empty field. `body` gets room
// for the parser's padding. A page that is not such JSON fails with what is wrong and where.
Status AppendPageRows(std::string& body, const std::vector<std::string_view>& fields, const ServiceText& text,
                      std::string& csv, PageRows& page);

// The "message" of an error answer such as {"message": "..."}, as `text` cleans it; "" when it has none.
std::string ServiceMessage(std::string body, const ServiceText& text);

}  // namespace kestrova
