#include "data/cp932.h"

#include <iconv.h>

#include <algorithm>
#include <cerrno>
#include <stdexcept>

namespace kestrova {

namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

bool IsContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }

bool IsAscii(char c) { return static_cast<unsigned char>(c) < 0x80; }

std::size_t Utf8SequenceLength(unsigned char lead) {
  if (lead < 0x80) return 1;
  if ((lead & 0xE0) == 0xC0) return 2;
  if ((lead & 0xF0) == 0xE0) return 3;
  if ((lead & 0xF8) == 0xF0) return 4;
  return 1;
}

class Converter {
 public:
  Converter(const char* to, const char* from) : cd_(iconv_open(to, from)) {
    if (cd_ == reinterpret_cast<iconv_t>(-1)) throw std::runtime_error("iconv cannot convert CP932");
  }
  ~Converter() { iconv_close(cd_); }

  // One converter per direction and thread: opening a conversion costs more than converting a name.
  static Converter& Cp932ToUtf8() {
    thread_local Converter converter("UTF-8", "CP932");
    return converter;
  }
  static Converter& Utf8ToCp932() {
    thread_local Converter converter("CP932", "UTF-8");
    return converter;
  }
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;

  // Appends `in` converted to `out`; at an unconvertible sequence appends `replacement` and skips
  // `skip(rest)` bytes.
  template <typename Skip>
  void Convert(std::string_view in, std::string_view replacement, Skip skip, std::string& out) {
    iconv(cd_, nullptr, nullptr, nullptr, nullptr);
    char buffer[256];
    char* src = const_cast<char*>(in.data());
    std::size_t left = in.size();
    while (left > 0) {
      char* dst = buffer;
      std::size_t room = sizeof buffer;
      std::size_t rc = iconv(cd_, &src, &left, &dst, &room);
      out.append(buffer, static_cast<std::size_t>(dst - buffer));
      if (rc != static_cast<std::size_t>(-1) || errno == E2BIG) continue;
      out += replacement;
      std::size_t n = std::min(left, skip(std::string_view(src, left)));
      src += n;
      left -= n;
    }
  }

 private:
  iconv_t cd_;
};

// The bytes of an invalid UTF-8 sequence at the start of `rest`: its lead byte and the continuation
// bytes that follow it, up to the length the lead byte announces.
std::size_t SkipInvalidUtf8(std::string_view rest) {
  std::size_t n = Utf8SequenceLength(static_cast<unsigned char>(rest[0]));
  std::size_t i = 1;
  while (i < n && i < rest.size() && IsContinuation(static_cast<unsigned char>(rest[i]))) ++i;
  return i;
}

std::size_t SkipOneByte(std::string_view) { return 1; }

// Both encodings hold ASCII as it is, and iconv costs far more per byte than a copy: ASCII is
// copied and only the pieces between it go through iconv. A byte below 0x80 always ends a character
// in CP932 (it is never the first byte of a double-byte character, though it may be the second), so
// a piece of CP932 runs from a byte of 0x80 or more to the first ASCII byte after it, included
// (`pieceTakesAsciiAfter`). In UTF-8 every byte of a multi-byte character is 0x80 or more. Either way
// a piece starts and ends where converting the whole text starts and ends a character, so the
// result is the same.
template <typename Skip>
std::string ConvertAroundAscii(std::string_view in, Converter& converter, std::string_view replacement, Skip skip,
                               bool pieceTakesAsciiAfter) {
  std::string out;
  out.reserve(in.size() * 3 / 2);
  std::size_t i = 0;
  while (i < in.size()) {
    std::size_t piece = i;
    while (piece < in.size() && IsAscii(in[piece])) ++piece;
    out.append(in.substr(i, piece - i));
    std::size_t end = piece;
    while (end < in.size() && !IsAscii(in[end])) ++end;
    if (pieceTakesAsciiAfter && end < in.size()) ++end;
    if (end > piece) converter.Convert(in.substr(piece, end - piece), replacement, skip, out);
    i = end;
  }
  return out;
}

}  // namespace

std::string DecodeCp932(std::string_view bytes) {
  return ConvertAroundAscii(bytes, Converter::Cp932ToUtf8(), kReplacement, SkipOneByte, true);
}

std::string EncodeCp932(std::string_view utf8) {
  return ConvertAroundAscii(utf8, Converter::Utf8ToCp932(), "?", SkipInvalidUtf8, false);
}

std::size_t CountChars(std::string_view utf8) {
  std::size_t count = 0;
  for (unsigned char c : utf8) count += IsContinuation(c) ? 0 : 1;
  return count;
}

std::string FirstChars(std::string_view utf8, std::size_t count) {
  std::size_t i = 0;
  for (std::size_t seen = 0; i < utf8.size(); ++i) {
    if (!IsContinuation(static_cast<unsigned char>(utf8[i])) && seen++ == count) break;
  }
  return std::string(utf8.substr(0, i));
}

std::string FitToChars(std::string_view utf8, std::size_t count) {
  std::string text = FirstChars(utf8, count);
  text.append(count - CountChars(text), ' ');
  return text;
}

}  // namespace kestrova
