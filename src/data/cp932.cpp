#include "data/cp932.h"

#include <iconv.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <cstdint>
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

  // Converts what it can of `in`, from the start up to the first byte it cannot convert, into
  // `out`, and returns how many bytes of `in` that took.
  std::size_t ConvertPrefix(std::string_view in, std::string& out) {
    iconv(cd_, nullptr, nullptr, nullptr, nullptr);
    char buffer[32];
    char* src = const_cast<char*>(in.data());
    std::size_t left = in.size();
    char* dst = buffer;
    std::size_t room = sizeof buffer;
    iconv(cd_, &src, &left, &dst, &room);
    out.assign(buffer, static_cast<std::size_t>(dst - buffer));
    return in.size() - left;
  }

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

// A CP932 character takes one byte or two, ASCII stands for itself, and what a byte of 0x80 or more
// decodes to depends only on it and the byte after it. A call of glibc's iconv costs thousands of
// instructions, so each such pair is asked once per process and the answer kept: the UTF-8 of the
// character that the byte starts (the replacement character where it starts none, as when the
// whole text is converted) and whether that character took the next byte too. The answer is one
// word, so that threads can share the table: bits 0..23 the UTF-8 bytes (every character CP932 holds
// takes at most three), bits 24..25 their count, bit 26 the next byte taken, bit 27 known.
constexpr int kEndOfText = 256;  // in place of the next byte
constexpr uint32_t kTakesNext = 1u << 26;
constexpr uint32_t kKnown = 1u << 27;

uint32_t AskIconv(unsigned char byte, int next) {
  const char pair[2] = {static_cast<char>(byte), static_cast<char>(next)};
  std::string produced;
  std::size_t taken =
      Converter::Cp932ToUtf8().ConvertPrefix(std::string_view(pair, next == kEndOfText ? 1 : 2), produced);
  std::string text = taken == 0 ? std::string(kReplacement) : FirstChars(produced, 1);
  uint32_t answer = kKnown | static_cast<uint32_t>(text.size()) << 24;
  if (taken == 2 && CountChars(produced) == 1) answer |= kTakesNext;
  for (std::size_t k = 0; k < text.size(); ++k)
    answer |= static_cast<uint32_t>(static_cast<unsigned char>(text[k])) << (8 * k);
  return answer;
}

uint32_t DecodePair(unsigned char byte, int next) {
  static std::array<std::atomic<uint32_t>, 128 * 257> answers{};
  std::atomic<uint32_t>& answer = answers[static_cast<std::size_t>(byte - 0x80) * 257 + static_cast<std::size_t>(next)];
  uint32_t known = answer.load(std::memory_order_relaxed);
  if (known & kKnown) return known;
  known = AskIconv(byte, next);
  answer.store(known, std::memory_order_relaxed);
  return known;
}

}  // namespace

std::string DecodeCp932(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size() * 3 / 2);
  for (std::size_t i = 0; i < bytes.size();) {
    auto byte = static_cast<unsigned char>(bytes[i]);
    if (byte < 0x80) {
      out += static_cast<char>(byte);
      ++i;
      continue;
    }
    int next = i + 1 < bytes.size() ? static_cast<unsigned char>(bytes[i + 1]) : kEndOfText;
    uint32_t decoded = DecodePair(byte, next);
    for (uint32_t k = 0; k < (decoded >> 24 & 3); ++k) out += static_cast<char>(decoded >> (8 * k) & 0xFF);
    i += decoded & kTakesNext ? 2 : 1;
  }
  return out;
}

// UTF-8 holds ASCII as it is, every byte of a multi-byte character is 0x80 or more, and iconv costs
// far more per byte than a copy: ASCII is copied and only the runs between it go through iconv.
std::string EncodeCp932(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  std::size_t i = 0;
  while (i < utf8.size()) {
    std::size_t run = i;
    while (run < utf8.size() && IsAscii(utf8[run])) ++run;
    out.append(utf8.substr(i, run - i));
    std::size_t end = run;
    while (end < utf8.size() && !IsAscii(utf8[end])) ++end;
    if (end > run) Converter::Utf8ToCp932().Convert(utf8.substr(run, end - run), "?", SkipInvalidUtf8, out);
    i = end;
  }
  return out;
}

bool IsValidUtf8(std::string_view text) {
  for (std::size_t i = 0; i < text.size();) {
    unsigned char lead = static_cast<unsigned char>(text[i]);
    std::size_t length = lead < 0x80           ? 1
                         : (lead >> 5) == 0x6  ? 2
                         : (lead >> 4) == 0xE  ? 3
                         : (lead >> 3) == 0x1E ? 4
                                               : 0;
    if (length == 0 || i + length > text.size()) return false;
    for (std::size_t k = 1; k < length; ++k) {
      if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return false;
    }
    i += length;
  }
  return true;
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
