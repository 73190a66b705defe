#include "screening/search_history.h"

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <system_error>

#include "data/file_io.h"
#include "data/formats.h"
#include "market/dates.h"

namespace kestrova {

namespace {

const char* const kHeader = "kestrova search history 1";
const char* const kSearchTag = "search";
const char* const kStockTag = "stock";
const char* const kBottomZoneWord = "bottom-zone";
const char* const kReboundWord = "technical-rebound";
// Both counts include the tag field.
constexpr std::size_t kSearchFields = 7;
constexpr std::size_t kStockFields = 5;
// No history of 200 searches comes near this; a larger file is not ours.
constexpr std::size_t kLargestFile = 64u << 20;

// The backslash is escaped as well, so a name holding a real tab, written \t, stays distinct from
// one holding a backslash and a t, written \\t.
std::string Escaped(std::string_view text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '\\':
        out += "\\\\";
        break;
      case '\t':
        out += "\\t";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\n':
        out += "\\n";
        break;
      default:
        out += c;
    }
  }
  return out;
}

// A trailing lone backslash or an unknown escape rejects the field, and with it the whole record.
std::optional<std::string> Unescaped(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\\') {
      out += text[i];
      continue;
    }
    if (++i == text.size()) return std::nullopt;
    switch (text[i]) {
      case '\\':
        out += '\\';
        break;
      case 't':
        out += '\t';
        break;
      case 'r':
        out += '\r';
        break;
      case 'n':
        out += '\n';
        break;
      default:
        return std::nullopt;
    }
  }
  return out;
}

// Always yields at least one field, and empty fields are kept: "a<TAB><TAB>b" gives three fields,
// and a trailing tab adds an empty last field that breaks the field count.
std::vector<std::string_view> Fields(std::string_view line) {
  std::vector<std::string_view> fields;
  for (std::size_t start = 0;;) {
    std::size_t tab = line.find('\t', start);
    fields.push_back(line.substr(start, tab == std::string_view::npos ? std::string_view::npos : tab - start));
    if (tab == std::string_view::npos) return fields;
    start = tab + 1;
  }
}

template <typename T>
std::optional<T> Number(std::string_view text) {
  T value{};
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The whole text must be the number: "12x", an empty field and, for from_chars, a leading '+' or
  // space are all rejected.
  if (error != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
  return value;
}

// Only the two English words are read; the displayed names from PhaseName are not accepted.
std::optional<MarketPhase> PhaseOf(std::string_view word) {
  if (word == kBottomZoneWord) return MarketPhase::kBottomZone;
  if (word == kReboundWord) return MarketPhase::kTechnicalRebound;
  return std::nullopt;
}

struct SearchLine {
  PastSearch search;
  int count = 0;
};

// The fields of a search line, or the reason it cannot be read.
std::optional<SearchLine> ReadSearchLine(const std::vector<std::string_view>& fields, std::string& reason) {
  // This shape reason covers every failure except a bad date, which replaces it below; a negative
  // pass count is also a shape failure.
  reason = "検索の記録の形が違います";
  if (fields.size() != kSearchFields) return std::nullopt;
  std::optional<std::string> ranAt = Unescaped(fields[1]), dataDir = Unescaped(fields[6]);
  std::optional<int32_t> date = Number<int32_t>(fields[2]);
  std::optional<MarketPhase> phase = PhaseOf(fields[3]);
  std::optional<float> level = Number<float>(fields[4]);
  std::optional<int> count = Number<int>(fields[5]);
  if (!ranAt || !dataDir || !date || !phase || !level || !count || *count < 0) return std::nullopt;
  if (!IsValidDate(*date)) {
    reason = "検索日が日付ではありません";
    return std::nullopt;
  }
  // The passes start empty and are filled by the stock lines that follow.
  return SearchLine{{*ranAt, *date, *phase, *level, *dataDir, {}}, *count};
}

std::optional<ResultEntry> ReadStockLine(const std::vector<std::string_view>& fields) {
  if (fields.size() != kStockFields) return std::nullopt;
  std::optional<int> number = Number<int>(fields[1]), code = Number<int>(fields[2]);
  std::optional<float> close = Number<float>(fields[3]);
  std::optional<std::string> name = Unescaped(fields[4]);
  if (!number || !code || !close || !name) return std::nullopt;
  return ResultEntry{*number, *code, *name, *close};
}

// Reads the lines after the header one by one; a search is kept once its stocks are all there.
class HistoryParser {
 public:
  // open_ is the search being gathered, openLine_ its line for a count mismatch, and skipping_ is
  // set while the rest of a damaged search is passed over until the next search line.
  explicit HistoryParser(SearchHistory& history) : history_(history) {}

  void Line(int number, std::string_view line) {
    if (line.empty()) return;
    std::vector<std::string_view> fields = Fields(line);
    // A search line is read in every state, and reaching one is how skipping ends.
    if (fields[0] == kSearchTag) return StartSearch(number, fields);
    if (skipping_) return;
    std::optional<ResultEntry> stock = fields[0] == kStockTag ? ReadStockLine(fields) : std::nullopt;
    // A stock line beyond the pass count falls through to the damaged path below.
    if (stock && open_ && !Complete()) {
      open_->search.passes.push_back(std::move(*stock));
      return;
    }
    // For example, a search with 2 passes, two stock lines and then a third stock line is kept
    // here; the third line is then reported as a stock line with no search line before it.
    if (open_ && Complete()) Close();  // the search before the damaged line is whole
    if (stock) {
      Problem(number, "銘柄の行の前に検索の行がありません");
    } else {
      Problem(number, fields[0] == kStockTag ? "銘柄の記録の形が違います" : "検索履歴の行ではありません");
    }
    Drop();
  }

  // A search still open at the end of the text is kept, or reported at its own line if its stocks
  // are short.
  void End() { Close(); }

 private:
  void StartSearch(int number, const std::vector<std::string_view>& fields) {
    Close();
    std::string reason;
    std::optional<SearchLine> search = ReadSearchLine(fields, reason);
    if (!search) {
      Problem(number, reason);
      // Skipping keeps the stock lines of a rejected search from each being reported as stray.
      skipping_ = true;
      return;
    }
    open_ = std::move(search);
    openLine_ = number;
  }

  // Callers must make sure open_ holds a search.
  bool Complete() const { return static_cast<int>(open_->search.passes.size()) == open_->count; }

  void Close() {
    skipping_ = false;
    if (!open_) return;
    // A search with a pass count of 0 is kept with no stock lines.
    if (Complete()) {
      history_.searches.push_back(std::move(open_->search));
    } else {
      Problem(openLine_, "合格銘柄数と銘柄の行の数が合いません");
    }
    open_.reset();
  }

  // The search being read is damaged: its remaining lines are passed over.
  void Drop() {
    // A damaged open search is discarded without a count problem; with none open, skipping stays
    // off and every following line is judged on its own.
    skipping_ = open_.has_value();
    open_.reset();
  }

  void Problem(int line, const std::string& reason) { history_.problems.push_back({line, reason}); }

  SearchHistory& history_;
  std::optional<SearchLine> open_;
  int openLine_ = 0;
  bool skipping_ = false;
};

// "20261214-163005" from "2026-12-14 16:30:05".
std::string StampOf(const std::string& ranAt) {
  std::string stamp;
  for (char c : ranAt) {
    if (c >= '0' && c <= '9') stamp += c;
    // The dash goes only at a space that follows exactly eight digits; a ranAt without such a
    // space gives digits alone.
    if (stamp.size() == 8 && c == ' ') stamp += '-';
  }
  return stamp;
}

// A name beside the file that nothing holds yet, for a damaged file's copy.
std::string DamagedCopyPath(const std::string& path, const std::string& ranAt) {
  std::string base = path + ".damaged-" + StampOf(ranAt);
  std::string candidate = base;
  std::error_code error;
  // If checking fails, the name counts as free. Taken names get -2, -3 and so on:
  // ".damaged-20261214-163005-2".
  for (int n = 2; std::filesystem::exists(candidate, error); ++n) candidate = base + "-" + std::to_string(n);
  return candidate;
}

}  // namespace

std::string SearchHistoryPath(const std::string& userFolder) { return userFolder + "search-history.txt"; }

std::string PhaseName(MarketPhase phase) { return phase == MarketPhase::kTechnicalRebound ? "技術的反発" : "底値圏"; }

std::string FormatSearchHistory(const std::vector<PastSearch>& searches) {
  std::string text = std::string(kHeader) + "\n";
  for (const PastSearch& search : searches) {
    // Every phase other than the technical rebound, kRefused included, is written as the
    // bottom-zone word. The pass count comes from passes.size(), so it always matches the stock
    // lines written after it.
    text += std::string(kSearchTag) + "\t" + Escaped(search.ranAt) + "\t" + std::to_string(search.searchDate) + "\t" +
            (search.phase == MarketPhase::kTechnicalRebound ? kReboundWord : kBottomZoneWord) + "\t" +
            FormatShortestFloat(search.level) + "\t" + std::to_string(search.passes.size()) + "\t" +
            Escaped(search.dataDir) + "\n";
    for (const ResultEntry& stock : search.passes) {
      text += std::string(kStockTag) + "\t" + std::to_string(stock.number) + "\t" + std::to_string(stock.code) + "\t" +
              FormatShortestFloat(stock.close) + "\t" + Escaped(stock.name) + "\n";
    }
  }
  return text;
}

SearchHistory ParseSearchHistory(std::string_view text) {
  SearchHistory history;
  HistoryParser parser(history);
  int number = 0;
  // A last line without a newline is still read, and a final newline adds no empty line. Line
  // numbers count the header as 1.
  for (std::size_t start = 0; start < text.size();) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(start, end - start);
    // Lines ending in CR LF are read like lines ending in LF.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    start = end + 1;
    if (++number == 1 && line == kHeader) continue;
    if (number == 1) history.problems.push_back({1, "検索履歴の見出しがありません"});
    parser.Line(number, line);
  }
  parser.End();
  return history;
}

SearchHistory ReadSearchHistory(const std::string& path) {
  std::error_code error;
  // A failed existence check is treated like a missing file: an empty history with no problem.
  if (!std::filesystem::exists(path, error)) return {};
  std::optional<std::size_t> size = ReadableFileSize(path);
  // If the size cannot be learned, the read is still tried.
  if (size && *size > kLargestFile) return {{}, {{1, "検索履歴としては大きすぎます"}}};
  std::optional<std::string> text = ReadWholeFile(path);
  if (!text) return {{}, {{1, "開けません"}}};
  return ParseSearchHistory(*text);
}

std::string HistoryProblemText(const std::string& path, const std::vector<HistoryProblem>& problems) {
  if (problems.empty()) return {};
  std::string text = "検索履歴 " + path + " の " + std::to_string(problems.front().line) + " 行目が読めません（" +
                     problems.front().reason + "）。";
  if (problems.size() > 1) text += "ほかに " + std::to_string(problems.size() - 1) + " か所あります。";
  return text;
}

HistoryAppend AppendSearchHistory(const std::string& path, const PastSearch& search) {
  HistoryAppend result;
  SearchHistory history = ReadSearchHistory(path);
  result.problems = history.problems;
  // Any problem, even only a missing header, moves the file aside, yet the searches that were read
  // are still carried over.
  if (!history.problems.empty()) {
    result.damagedCopy = DamagedCopyPath(path, search.ranAt);
    // If the move fails, nothing is written: the damaged file stays in place and the new search is
    // not recorded.
    if (std::rename(path.c_str(), result.damagedCopy.c_str()) != 0) {
      result.status = Status::Fail("検索履歴を残せません: " + path + " (" + ErrorReason(errno) + ")");
      return result;
    }
  }
  history.searches.push_back(search);
  // The oldest searches go first: 201 searches lose the first one.
  if (history.searches.size() > kHistorySearches) {
    history.searches.erase(history.searches.begin(), history.searches.end() - kHistorySearches);
  }
  std::error_code error;
  // A failure to create the folder is not reported here; it shows up as the failure to write the
  // file.
  std::filesystem::create_directories(std::filesystem::path(path).parent_path(), error);
  if (!ReplaceFile(path, FormatSearchHistory(history.searches))) {
    result.status = Status::Fail("検索履歴を書き込めません: " + path + " (" + ErrorReason(errno) + ")");
  }
  return result;
}

}  // namespace kestrova
