// Any bytes as the company names file: it is read or refused with a message naming the file, and
// every name read is UTF-8 text, whether the file was UTF-8 or CP932.

#include <cstdint>
#include <map>
#include <set>
#include <string>

#include "data/cp932.h"
#include "fuzz_support.h"
#include "importing/name_file.h"
#include "market/listing_history.h"
#include "importing/quote_rows.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  using namespace kestrova;
  using namespace kestrova::fuzz;
  const std::string path = ScratchDir() + "names.csv";
  PutFile(path, InputBytes(data, size));
  ListingHistory listing;
  Status status = ReadNameFile(path, listing);
  if (!status) {
    Require(status.message().rfind(path, 0) == 0, "a refusal names the file");
    return 0;
  }
  const std::map<int, std::string> names = listing.LatestNames();
  const std::set<int> funds = listing.LatestFunds();
  for (const auto& [code, name] : names) {
    Require(code >= kFirstStockCode && code <= kMaxCode, "a name belongs to a stock code");
    Require(IsValidUtf8(name), "a name is UTF-8 text");
  }
  for (int fund : funds) Require(names.count(fund) == 1, "a fund is a named stock");
  return 0;
}
