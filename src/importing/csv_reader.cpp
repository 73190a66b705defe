#include "importing/csv_reader.h"

#include <algorithm>

namespace kestrova {

namespace {

constexpr std::size_t kChunk = 1 << 20;
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

std::string_view TrimBlanks(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

// A quoted field from its opening quote; returns the position after its closing quote, or npos
// when the line ends before it.
std::size_t UnquoteField(std::string_view line, std::size_t pos, std::string& scratch) {
  for (++pos; pos < line.size(); ++pos) {
    if (line[pos] != '"') {
      scratch += line[pos];
    } else if (pos + 1 < line.size() && line[pos + 1] == '"') {
      scratch += '"';
      ++pos;
    } else {
      return pos + 1;
    }
  }
  return std::string_view::npos;
}

}  // namespace

int SplitCsvLine(std::string_view line, std::vector<std::string_view>& fields, std::string& scratch) {
  fields.clear();
  scratch.clear();
  scratch.reserve(line.size());  // views into it stay valid: it never grows beyond the line
  std::size_t pos = 0;
  while (true) {
    std::size_t start = pos;
    while (pos < line.size() && (line[pos] == ' ' || line[pos] == '\t')) ++pos;
    if (pos < line.size() && line[pos] == '"') {
      std::size_t from = scratch.size();
      pos = UnquoteField(line, pos, scratch);
      fields.push_back(std::string_view(scratch).substr(from));
      if (pos == std::string_view::npos) return static_cast<int>(fields.size()) - 1;
      pos = line.find(',', pos);
    } else {
      pos = line.find(',', start);
      fields.push_back(TrimBlanks(line.substr(start, pos == std::string_view::npos ? line.npos : pos - start)));
    }
    if (pos == std::string_view::npos) return -1;
    ++pos;
  }
}

CsvReader::~CsvReader() {
  if (file_) std::fclose(file_);
}

Status CsvReader::Open(const std::string& path) {
  path_ = path;
  file_ = std::fopen(path.c_str(), "rb");
  if (!file_) return Status::Fail(path + ": ファイルを開けません");
  std::string_view line;
  if (!NextLine(line)) {
    return Status::Fail(path + (failed_ ? ": ファイルを読み込めません" : ": 見出し行がありません"));
  }
  if (line.substr(0, kByteOrderMark.size()) == kByteOrderMark) line.remove_prefix(kByteOrderMark.size());
  std::vector<std::string_view> fields;
  std::string scratch;
  SplitCsvLine(line, fields, scratch);
  for (std::string_view field : fields) header_.emplace_back(field);
  return Status::Ok();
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
  if (!ReadPart(from, std::numeric_limits<long>::max(), 0) || !NextLine(partial)) return std::nullopt;
  return offset();
}

bool CsvReader::FillBuffer() {
  buffer_.erase(0, begin_);
  begin_ = 0;
  std::size_t had = buffer_.size();
  std::size_t want = static_cast<std::size_t>(std::clamp(stopAt_ - position_, 0L, static_cast<long>(kChunk)));
  buffer_.resize(had + want);
  std::size_t got = want > 0 ? std::fread(buffer_.data() + had, 1, want, file_) : 0;
  position_ += static_cast<long>(got);
  buffer_.resize(had + got);
  if (got == 0 && std::ferror(file_)) failed_ = true;
  return got > 0;
}

bool CsvReader::NextLine(std::string_view& line) {
  std::size_t end = buffer_.find('\n', begin_);
  while (end == std::string::npos) {
    std::size_t searched = buffer_.size() - begin_;
    if (!FillBuffer()) {
      if (begin_ >= buffer_.size()) return false;
      end = buffer_.size();
      break;
    }
    end = buffer_.find('\n', searched);
  }
  line = std::string_view(buffer_).substr(begin_, end - begin_);
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  begin_ = end < buffer_.size() ? end + 1 : end;
  ++line_;
  return true;
}

}  // namespace kestrova
