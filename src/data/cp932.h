#pragma once
// Text in the Windows Japanese code page (CP932, a superset of Shift-JIS), held in memory as UTF-8.
// Lengths of names and fields count characters (code points), not bytes.

#include <cstddef>
#include <string>
#include <string_view>

namespace kestrova {

// Never fails: a cut or invalid byte sequence becomes U+FFFD.
std::string DecodeCp932(std::string_view bytes);
// Never fails: a character CP932 cannot hold becomes '?'.
std::string EncodeCp932(std::string_view utf8);

// Whether the bytes are well-formed UTF-8.
bool IsValidUtf8(std::string_view text);
std::size_t CountChars(std::string_view utf8);
// The first `count` characters of `utf8` (all of it when shorter).
std::string FirstChars(std::string_view utf8, std::size_t count);
// `utf8` with blanks appended up to `count` characters; longer text is cut to `count` characters.
std::string FitToChars(std::string_view utf8, std::size_t count);

}  // namespace kestrova
