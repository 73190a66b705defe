/*
 * Turns a page of the service's JSON answer into CSV lines with fixed columns. AppendPageRows pads
 * the body as simdjson requires and hands it to ReadPage, which walks the top object. Each element
 * of "data" becomes one line whose cells follow `fields` in order, whatever order the keys arrive
 * in, and the next page key is taken from "pagination_key". On any parse error the CSV is cut back
 * to its length before the call, so a failing page adds no partial rows. ServiceMessage reads the
 * "message" string of an error answer in the same way.
 */
#include "fetching/json_page.h"

#include <simdjson.h>

#include "data/formats.h"

namespace kestrova {

namespace {

namespace ondemand = simdjson::ondemand;

void AppendCsvField(std::string_view text, std::string& csv) {
  // A field is quoted only when it holds a comma or a double quote, and inner quotes are doubled:
  // a"b becomes "a""b".
  if (text.find_first_of(",\"") == std::string_view::npos) {
    csv += text;
    return;
  }
  csv += '"';
  for (char c : text) {
    if (c == '"') csv += '"';
    csv += c;
  }
  csv += '"';
}

simdjson::error_code ReadCell(ondemand::value value, const ServiceText& clean, std::string& cell) {
  ondemand::json_type type;
  if (auto error = value.type().get(type)) return error;
  // Null leaves the cell empty, strings are cleaned and quoted as needed, numbers are written in
  // their shortest form, and any other type fails the whole page.
  if (type == ondemand::json_type::null) return simdjson::SUCCESS;
  if (type == ondemand::json_type::string) {
    std::string_view text;
    if (auto error = value.get_string().get(text)) return error;
    AppendCsvField(clean.Clean(text), cell);
    return simdjson::SUCCESS;
  }
  if (type == ondemand::json_type::number) {
    double number = 0;
    if (auto error = value.get_double().get(number)) return error;
    cell = FormatShortestDouble(number);
    return simdjson::SUCCESS;
  }
  return simdjson::INCORRECT_TYPE;
}

simdjson::error_code ReadRow(ondemand::object row, const std::vector<std::string_view>& fields,
                             const ServiceText& clean, std::vector<std::string>& cells) {
  // Cells are cleared first, so a field missing from a row gives an empty cell rather than the
  // previous row's value.
  for (std::string& cell : cells) cell.clear();
  for (auto field : row) {
    std::string_view key;
    if (auto error = field.unescaped_key().get(key)) return error;
    // Keys that are not among `fields` match nothing, and their values are skipped as the loop
    // moves on.
    for (std::size_t i = 0; i < fields.size(); ++i) {
      if (key != fields[i]) continue;
      ondemand::value value;
      if (auto error = field.value().get(value)) return error;
      // A key repeated within one row keeps its last value.
      cells[i].clear();
      if (auto error = ReadCell(value, clean, cells[i])) return error;
      break;
    }
  }
  return simdjson::SUCCESS;
}

void AppendLine(const std::vector<std::string>& cells, std::string& csv) {
  for (std::size_t i = 0; i < cells.size(); ++i) {
    if (i > 0) csv += ',';
    csv += cells[i];
  }
  csv += '\n';
}

simdjson::error_code ReadData(ondemand::value data, const std::vector<std::string_view>& fields,
                              const ServiceText& clean, std::string& csv, PageRows& page) {
  ondemand::array rows;
  if (auto error = data.get_array().get(rows)) return error;
  std::vector<std::string> cells(fields.size());
  for (auto element : rows) {
    ondemand::object row;
    if (auto error = element.get_object().get(row)) return error;
    if (auto error = ReadRow(row, fields, clean, cells)) return error;
    AppendLine(cells, csv);
    // page.rows counts the rows of this page only, since AppendPageRows resets it first.
    ++page.rows;
  }
  return simdjson::SUCCESS;
}

// The key of the next page; null, as an absent key, marks the last page.
simdjson::error_code ReadPaginationKey(ondemand::value value, std::string& key) {
  ondemand::json_type type;
  if (auto error = value.type().get(type)) return error;
  // A null key leaves `key` as it was, which is empty after the reset in AppendPageRows and so
  // marks the last page.
  if (type == ondemand::json_type::null) return simdjson::SUCCESS;
  std::string_view text;
  if (auto error = value.get_string().get(text)) return error;
  key = text;
  return simdjson::SUCCESS;
}

simdjson::error_code ReadPage(ondemand::document& document, const std::vector<std::string_view>& fields,
                              const ServiceText& clean, std::string& csv, PageRows& page) {
  ondemand::object top;
  if (auto error = document.get_object().get(top)) return error;
  bool sawData = false;
  for (auto field : top) {
    std::string_view key;
    if (auto error = field.unescaped_key().get(key)) return error;
    if (key == "data") {
      ondemand::value data;
      if (auto error = field.value().get(data)) return error;
      if (auto error = ReadData(data, fields, clean, csv, page)) return error;
      sawData = true;
    } else if (key == "pagination_key") {
      if (auto error = ReadPaginationKey(field.value(), page.paginationKey)) return error;
    }
  }
  // A page without "data" is an error even when it is valid JSON, while pagination_key may be
  // absent.
  if (!sawData) return simdjson::NO_SUCH_FIELD;
  // Past the last token there is no location left: anything else is more than one JSON value.
  return document.current_location().error() == simdjson::OUT_OF_BOUNDS ? simdjson::SUCCESS
                                                                        : simdjson::TRAILING_CONTENT;
}

}  // namespace

// The header comes from the same field list, so its columns line up with each row: {"Date","Code"}
// gives "Date,Code\n".
std::string CsvHeader(const std::vector<std::string_view>& fields) {
  std::string header;
  for (std::string_view field : fields) {
    if (!header.empty()) header += ',';
    header += field;
  }
  return header + "\n";
}

std::string ServiceMessage(std::string body, const ServiceText& text) {
  std::size_t length = body.size();
  // The body is taken by value, so the padding added for simdjson leaves the caller's string
  // untouched.
  body.resize(length + simdjson::SIMDJSON_PADDING);
  ondemand::parser parser;
  ondemand::document document;
  std::string_view message;
  // Any parse error, or a missing or non-string "message", gives "".
  if (parser.iterate(body.data(), length, body.size()).get(document) != simdjson::SUCCESS ||
      document["message"].get_string().get(message) != simdjson::SUCCESS) {
    return "";
  }
  return text.Clean(message);
}

Status AppendPageRows(std::string& body, const std::vector<std::string_view>& fields, const ServiceText& text,
                      std::string& csv, PageRows& page) {
  // Resets the row count and the pagination key, so a page without a key reads as the last page.
  page = PageRows();
  std::size_t length = body.size();
  // simdjson needs SIMDJSON_PADDING spare bytes past the JSON. The body is padded here and cut
  // back to its length afterwards, so the caller gets it back unchanged.
  body.resize(length + simdjson::SIMDJSON_PADDING);
  ondemand::parser parser;
  ondemand::document document;
  // The length of csv before this page, restored on failure.
  std::size_t kept = csv.size();
  simdjson::error_code error = parser.iterate(body.data(), length, body.size()).get(document);
  if (!error) error = ReadPage(document, fields, text, csv, page);
  body.resize(length);
  if (!error) return Status::Ok();
  csv.resize(kept);
  return Status::Fail(std::string("応答が期待した JSON ではありません (") + simdjson::error_message(error) + ")");
}

}  // namespace kestrova
