#include "importing/listed_names.h"

#include <array>

#include "data/text_fields.h"

namespace kestrova {

namespace {

constexpr std::array<std::string_view, 3> kCompanyForms = {"株式会社", "(株)", "（株）"};
constexpr std::string_view kFullWidthSpace = "\u3000";

bool IsAsciiLetterOrDigit(char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// Full-width letters and digits (U+FF10 to U+FF5A) as ASCII, the full-width space as a blank.
std::string HalfWidth(std::string_view name) {
  std::string out;
  for (std::size_t i = 0; i < name.size();) {
    if (name.substr(i, kFullWidthSpace.size()) == kFullWidthSpace) {
      out += ' ';
      i += kFullWidthSpace.size();
      continue;
    }
    // U+FF00 + k is EF BC 80+k for k < 64 and EF BD 80+(k-64) above; its ASCII form is 0x20 + k.
    if (i + 2 < name.size() && static_cast<unsigned char>(name[i]) == 0xEF &&
        (static_cast<unsigned char>(name[i + 1]) == 0xBC || static_cast<unsigned char>(name[i + 1]) == 0xBD)) {
      int k = (static_cast<unsigned char>(name[i + 1]) - 0xBC) * 64 + (static_cast<unsigned char>(name[i + 2]) - 0x80);
      char ascii = static_cast<char>(0x20 + k);
      if (k >= 0 && k < 0x60 && IsAsciiLetterOrDigit(ascii)) {
        out += ascii;
        i += 3;
        continue;
      }
    }
    out += name[i++];
  }
  return out;
}

// The name without a company form at its start or end.
std::string_view WithoutCompanyForm(std::string_view name) {
  for (bool dropped = true; dropped;) {
    dropped = false;
    name = TrimBlanks(name, " ");
    for (std::string_view form : kCompanyForms) {
      if (name.size() > form.size() && name.substr(0, form.size()) == form) {
        name.remove_prefix(form.size()), dropped = true;
      } else if (name.size() > form.size() && name.substr(name.size() - form.size()) == form) {
        name.remove_suffix(form.size()), dropped = true;
      }
    }
  }
  return name;
}

}  // namespace

std::string NormaliseName(std::string_view name) {
  std::string halfWidth = HalfWidth(name);
  std::string_view normal = WithoutCompanyForm(halfWidth);
  return normal.empty() ? std::string(kNoName) : std::string(normal);
}

}  // namespace kestrova
