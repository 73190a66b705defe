// Any bytes as the name file of group 1 (codes 1001 to 2000): every record that the bytes hold is
// looked up, and the names that match their code go through the result file and back, as a
// screening run writes them and the result list reads them. The file passes the check of a search
// exactly when it holds all 1000 records.

#include <cstdint>
#include <string>
#include <vector>

#include "data/cp932.h"
#include "data/result_file.h"
#include "data/stock_table.h"
#include "fuzz_support.h"

namespace kestrova::fuzz {
namespace {

constexpr int kGroup = 1;
constexpr int32_t kSearchDate = 20051230;

std::vector<ResultEntry> LookUpRecords(std::size_t records) {
  std::vector<ResultEntry> found;
  std::string name;
  for (std::size_t record = 1; record <= records && record <= 1000; ++record) {
    int code = 1000 * kGroup + static_cast<int>(record);
    bool matches = LookupStockName(ScratchDir(), static_cast<float>(code), name);
    Require(CountChars(name) == kNameChars, "a name has 16 characters");
    if (matches) found.push_back({static_cast<int>(found.size()) + 1, code, name, 100.5f});
  }
  return found;
}

// A name survives the result file unless it holds the quote that delimits it or a byte sequence that
// CP932 cannot hold.
bool SurvivesResultFile(const std::string& name) {
  return name.find('"') == std::string::npos && DecodeCp932(EncodeCp932(name)) == name;
}

void CheckResultFileRoundTrip(const std::vector<ResultEntry>& written) {
  Require(WriteResultFile(ScratchDir(), kSearchDate, written).ok(), "the result file is written");
  ResultFileContent read = ReadResultFile(ScratchDir());
  Require(read.searchDate == kSearchDate && read.count == static_cast<int>(written.size()), "the header reads back");
  for (std::size_t i = 0; i < written.size(); ++i) {
    if (!SurvivesResultFile(written[i].name)) return;
    Require(i < read.entries.size(), "every row reads back");
    Require(read.entries[i].code == written[i].code && read.entries[i].name == written[i].name &&
                read.entries[i].close == written[i].close,
            "a row reads back as written");
  }
}

}  // namespace
}  // namespace kestrova::fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  using namespace kestrova;
  using namespace kestrova::fuzz;
  fuzz::PutFile(NameFilePath(ScratchDir(), fuzz::kGroup), InputBytes(data, size));
  Require(CheckNameFile(ScratchDir(), fuzz::kGroup).ok() == (size >= kNameRecords * kNameRecordSize),
          "a name file is sound exactly when it holds its 1000 records");
  CheckResultFileRoundTrip(fuzz::LookUpRecords(size / kNameRecordSize));
  return 0;
}
