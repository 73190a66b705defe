// Any text as the answer typed into the fund number and first slot input boxes.

#include <cstdint>
#include <optional>
#include <string>

#include "data/fund_file.h"
#include "data/text_items.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  using namespace kestrova;
  std::string answer = fuzz::InputBytes(data, size);
  std::optional<int> value = AnswerToInteger(answer);
  fuzz::Require(!value || (*value >= -32768 && *value <= 32767), "an answer fits 16 bits");
  fuzz::Require(ParseLeadingNumber(answer).has_value() || value == 0, "an answer without a number is 0");
  return 0;
}
