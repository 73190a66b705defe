#pragma once
// Company names as the 16-byte name field shows them best: full-width letters, digits and spaces
// made half-width, the company form (株式会社, (株)) at either end dropped; a readable placeholder
// for a stock without a name.

#include <string>
#include <string_view>

namespace kestrova {

// The name given to a stock that the names file does not name.
constexpr std::string_view kNoName = "名称なし";

// The name (UTF-8) normalised; kNoName when nothing is left.
std::string NormaliseName(std::string_view name);

}  // namespace kestrova
