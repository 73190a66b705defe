/*
 * Reads a CSV file through one growing buffer. Open checks the header line, then NextRow hands out
 * rows whose fields are views into the buffer or the reader's unquoted string. NextLine pulls
 * chunks through FillBuffer and refuses bad lines, keeping the message that Failure reports.
 * ReadPart and EndOfLineAt move the reader so that a file can be read in separate byte ranges.
 */
#include "importing/csv_reader.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>

#include "data/cp932.h"
#include "data/file_io.h"
#include "data/text_fields.h"

namespace kestrova {

namespace {

constexpr std::size_t kChunk = 1 << 20;
constexpr long kSmallestChunk = 4096;
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// What the first line's bytes show of a file that is not a CSV text; empty when nothing.
std::string ForeignBytes(std::string_view line) {
  if (line.starts_with("\xFF\xFE") || line.starts_with("\xFE\xFF")) {
    return "UTF-16 のファイルは読めません (UTF-8 か CP932 で保存してください)";
  }
  if (line.starts_with("\x1F\x8B") || line.starts_with("PK\x03\x04") || line.starts_with("BZh") ||
      line.starts_with("\xFD"
                       "7zXZ")) {
    return "圧縮ファイルは読めません (展開してから指定してください)";
  }
  // Bytes from 0x80 up pass as unsigned, so UTF-8 and CP932 text is not taken for binary; a tab is
  // allowed.
  bool control =
      std::any_of(line.begin(), line.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20 && c != '\t'; });
  return control ? "CSV のテキストではありません (バイナリファイルか UTF-16 です)" : "";
}

// The separator that a header of one field seems to use instead of the comma, or 0.
char OtherSeparator(const std::vector<std::string>& header) {
  // Only a header that the comma left whole is checked. Semicolon, tab and bar are tried in that
  // order, and the first one found is reported.
  if (header.size() != 1) return 0;
  for (char c : {';', '\t', '|'}) {
    if (header[0].find(c) != std::string::npos) return c;
  }
  return 0;
}

}  // namespace

std::string ShownValue(std::string_view value, std::size_t count) {
  std::string shown = FirstChars(value, count);
  return shown.size() < value.size() ? shown + "…" : shown;
}

CsvReader::~CsvReader() {
  if (file_) std::fclose(file_);
}

Status CsvReader::Open(const std::string& path) {
  path_ = path;
  file_ = std::fopen(path.c_str(), "rb");
  if (!file_) return Status::Fail(path + ": ファイルを開けません (" + ErrorReason(errno) + ")");
  struct stat info;
  // A pipe or other non-regular file keeps size_ at -1, and FillBuffer then reads whole chunks.
  if (::fstat(::fileno(file_), &info) == 0 && S_ISREG(info.st_mode)) size_ = info.st_size;
  std::string_view line;
  // failed_ tells a refused or unreadable first line apart from a file with no line at all.
  if (!NextLine(line)) return failed_ ? Failure() : Status::Fail(path + ": 見出し行がありません");
  if (std::string foreign = ForeignBytes(line); !foreign.empty()) return Status::Fail(path + ": " + foreign);
  // The mark is dropped only after ForeignBytes, whose control check lets its high bytes pass.
  if (line.substr(0, kByteOrderMark.size()) == kByteOrderMark) line.remove_prefix(kByteOrderMark.size());
  std::vector<std::string_view> fields;
  std::string scratch;
  SplitCsvLine(line, fields, scratch);
  TakeHeader(fields);
  if (char separator = OtherSeparator(header_)) {
    std::string shown = separator == '\t' ? "タブ" : std::string("'") + separator + "'";
    return Status::Fail(path + " 1 行目: 区切り文字がコンマではありません: " + shown);
  }
  return Status::Ok();
}

void CsvReader::TakeHeader(const std::vector<std::string_view>& fields) {
  header_.assign(fields.begin(), fields.end());
}

Status CsvReader::Failure() const {
  return Status::Fail(error_.empty() ? path_ + ": ファイルを読み込めません" : error_);
}

bool CsvReader::Refuse(std::string problem) {
  // line_ counts only the lines already accepted, so the refused line is line_ + 1.
  error_ = path_ + " " + std::to_string(line_ + 1) + " 行目: " + problem;
  failed_ = true;
  return false;
}

int CsvReader::Column(std::string_view name) const {
  for (std::size_t i = 0; i < header_.size(); ++i) {
    if (header_[i] == name) return static_cast<int>(i);
  }
  return -1;
}

bool CsvReader::NextRow(std::vector<std::string_view>& fields) {
  std::string_view line;
  do {
    if (!NextLine(line)) return false;
  } while (TrimBlanks(line).empty());
  // Split at every comma; only a field that opens with a quote can hold one, and then the line is
  // split again with its quotes taken into account.
  fields.clear();
  unclosed_ = -1;
  for (std::size_t start = 0;;) {
    std::size_t comma = line.find(',', start);
    std::string_view field = TrimBlanks(line.substr(start, comma == line.npos ? line.npos : comma - start));
    if (!field.empty() && field.front() == '"') break;
    fields.push_back(field);
    if (comma == line.npos) return true;
    start = comma + 1;
  }
  unclosed_ = SplitCsvLine(line, fields, unquoted_);
  return true;
}

bool CsvReader::ReadPart(long from, long to, long lineBefore) {
  buffer_.clear();
  begin_ = 0;
  position_ = from;
  stopAt_ = to;
  line_ = lineBefore;
  if (std::fseek(file_, from, SEEK_SET) == 0) return true;
  failed_ = true;
  return false;
}

std::optional<long> CsvReader::EndOfLineAt(long from) {
  std::string_view partial;
  // `from` may fall inside a line, and reading one line from there reaches that line's end. This
  // replaces the position, the limit and the line count, so reading on goes through ReadPart.
  if (!ReadPart(from, std::numeric_limits<long>::max(), 0) || !NextLine(partial)) return std::nullopt;
  return offset();
}

bool CsvReader::FillBuffer() {
  buffer_.erase(0, begin_);
  begin_ = 0;
  std::size_t had = buffer_.size();
  // A small file needs no large buffer; one that grows while it is read is read on all the same.
  long chunk = size_ < 0 ? static_cast<long>(kChunk)
                         : std::clamp(size_ - position_ + 1, kSmallestChunk, static_cast<long>(kChunk));
  // Example: a 10,000-byte file read from 0 has a chunk of 10,001, and one read takes it all. want
  // never reaches past stopAt_, so a part stops at `to` and reads nothing there.
  std::size_t want = static_cast<std::size_t>(std::clamp(stopAt_ - position_, 0L, chunk));
  buffer_.resize(had + want);
  std::size_t got = want > 0 ? std::fread(buffer_.data() + had, 1, want, file_) : 0;
  position_ += static_cast<long>(got);
  buffer_.resize(had + got);
  // A read of nothing is the end of the input unless the stream reports an error.
  if (got == 0 && std::ferror(file_)) failed_ = true;
  return got > 0;
}

bool CsvReader::NextLine(std::string_view& line) {
  if (failed_) return false;
  std::size_t end = buffer_.find('\n', begin_);
  // The search goes on while the unfinished line is at most one byte past the limit, which leaves
  // room for a CR. A longer line stops the search and is refused below as too long.
  while (end == std::string::npos && buffer_.size() - begin_ <= kMaxCsvLineBytes + 1) {
    std::size_t searched = buffer_.size() - begin_;
    if (!FillBuffer()) {
      // At the end, a last line without a line end is still returned; nothing left means no more
      // lines.
      if (begin_ >= buffer_.size()) return false;
      end = buffer_.size();
      break;
    }
    // FillBuffer moves the unfinished line to offset 0, so the search resumes where the old bytes
    // ended.
    end = buffer_.find('\n', searched);
  }
  line = std::string_view(buffer_).substr(begin_, std::min(end, buffer_.size()) - begin_);
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  // A CR still left after the trailing one was stripped means lines end with a lone CR.
  if (line.find('\r') != std::string_view::npos) {
    return Refuse("行の終わりが CR だけです (CR LF か LF の改行にしてください)");
  }
  if (line.size() > kMaxCsvLineBytes) return Refuse("行が 64 KB を超えています");
  begin_ = end < buffer_.size() ? end + 1 : end;
  ++line_;
  return true;
}

}  // namespace kestrova
