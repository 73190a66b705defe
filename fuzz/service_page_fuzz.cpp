// Any bytes as a page of the data service's answer: read as daily bars into CSV lines, and as an
// error answer's message; neither ever holds the API key.

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "data/text_fields.h"
#include "fetching/json_page.h"
#include "fetching/service.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  using namespace kestrova;
  std::string body = fuzz::InputBytes(data, size);
  const std::vector<std::string_view>& fields = DailyBarsEndpoint().fields;
  std::string csv = "kept\n";
  PageRows page;
  const std::string key = "kq-0123456789abcdefWXYZ";
  const ServiceText text(key);
  Status status = AppendPageRows(body, fields, text, csv, page);
  fuzz::Require(csv.find(key) == std::string::npos, "no line holds the key");
  fuzz::Require(body == fuzz::InputBytes(data, size), "the page is given back unchanged");
  if (!status) {
    fuzz::Require(csv == "kept\n", "a page that fails adds no line");
  } else {
    // Every object became one line of exactly the endpoint's fields, whatever its texts held.
    std::vector<std::string_view> split;
    std::string scratch;
    long lines = 0;
    for (std::size_t begin = 5; begin < csv.size(); ++lines) {
      std::size_t end = csv.find('\n', begin);
      while (std::count(csv.begin() + static_cast<long>(begin), csv.begin() + static_cast<long>(end), '"') % 2 != 0) {
        end = csv.find('\n', end + 1);
      }
      SplitCsvLine(std::string_view(csv).substr(begin, end - begin), split, scratch);
      fuzz::Require(split.size() == fields.size(), "a line holds every field");
      begin = end + 1;
    }
    fuzz::Require(lines == page.rows, "one line a row");
  }
  std::string message = ServiceMessage(body, text);
  fuzz::Require(message.find(key) == std::string::npos, "no message holds the key");
  for (char c : message) fuzz::Require(static_cast<unsigned char>(c) >= ' ' && c != 0x7f, "a message prints");
  return 0;
}
