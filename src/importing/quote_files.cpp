/*
 * Turns quote CSV files into rows of a shared QuoteSet. ReadQuotes opens a file and takes its base
 * from StartFile, and it finds the layout from a Code column or from the file name. It then reads
 * the rows on one thread or, for a large file, reads two halves on two threads and appends the
 * second half's own set after the first. A header row met inside a file replaces the layout for
 * the rows after it. Progress counts files, rows and stocks, and ReportProgress adds the rows that
 * the second-half reader has published.
 */
#include "importing/quote_files.h"

#include <algorithm>
#include <filesystem>
#include <limits>

#include "data/parallel_for.h"
#include "importing/quote_layout.h"
#include "importing/quote_rows.h"

namespace kestrova {

namespace {

// ReadRows reports progress whenever the set's row count is a multiple of this.
constexpr long kProgressEvery = 100000;

}  // namespace

uint32_t QuoteFileReader::StartFile(const std::string& path) {
  ++progress.files;
  return set_.StartFile(path);
}

// The own count is stored atomically so that the other thread's reader can load it. While the
// halves are read, helper_ is the second-half reader, which has no onProgress and so only
// publishes its count.
void QuoteFileReader::ReportProgress() {
  publishedRows_.store(set_.rows(), std::memory_order_relaxed);
  progress.rows = set_.rows() + (helper_ ? helper_->publishedRows_.load(std::memory_order_relaxed) : 0);
  if (onProgress) onProgress(progress);
}

// How the rows of one quote file are read: their columns, and the code of a per-stock file.
struct QuoteFileReader::Layout {
  QuoteColumns columns;
  bool hasCode = false;
  std::optional<int> fileCode;
  // Counts the header that Open took as 1; ReadRows adds one per header met again, and
  // ReadInHalves checks for more than 1.
  int headers = 1;  // the header rows met so far
};

// With a Code column the file name is not looked at; without one, the name must parse as a stock
// code or the file fails.
Status QuoteFileReader::FindLayout(const CsvReader& csv, Layout& layout) {
  layout.hasCode = csv.Column("Code") >= 0;
  if (Status status = FindColumns(csv, layout.hasCode, layout.columns); !status) return status;
  if (layout.hasCode) return Status::Ok();
  if (!(layout.fileCode = ParseFileNameCode(std::filesystem::path(csv.path()).filename().string()))) {
    return Status::Fail(csv.path() +
                        ": Code 列がなく、ファイル名が銘柄コードではありません (7203.csv, 7203.T.csv, 72030.csv)");
  }
  return Status::Ok();
}

Status QuoteFileReader::ReadQuotes(const std::string& path) {
  CsvReader csv;
  if (Status status = csv.Open(path); !status) return status;
  uint32_t base = StartFile(path);
  Layout layout;
  if (Status status = FindLayout(csv, layout); !status) return status;
  // Holds only when the name parsed to code 0: the whole file is skipped, recorded under its name
  // up to the first dot.
  if (layout.fileCode == 0) {
    std::string name = std::filesystem::path(path).filename().string();
    set_.Skip(name.substr(0, name.find('.')));
    return Status::Ok();
  }
  std::optional<long> middle = MiddleLineStart(path, csv);
  long lines = 0;
  Status status = middle ? ReadInHalves(path, csv, layout, base, *middle, lines) : ReadRows(csv, layout, base);
  if (!status) return status;
  // Split files count the lines of both halves; otherwise the reader's last line is the count.
  set_.EndFile(middle ? lines : csv.line());
  ReportProgress();
  return Status::Ok();
}

// Files below splitFilesFrom, or of unreadable size, are not split. The probe looks for a line
// start from the middle byte, or from past the header when that is later; a start at or before the
// header's end, or at the end of the file, means no split.
std::optional<long> QuoteFileReader::MiddleLineStart(const std::string& path, const CsvReader& opened) const {
  std::error_code ec;
  long size = static_cast<long>(std::filesystem::file_size(path, ec));
  if (ec || size < splitFilesFrom) return std::nullopt;
  CsvReader probe;
  if (!probe.Open(path)) return std::nullopt;
  std::optional<long> start = probe.EndOfLineAt(std::max(size / 2, opened.offset()));
  if (!start || *start <= opened.offset() || *start >= size) return std::nullopt;
  return start;
}

// The rows before `middle` are read here while a second reader reads the rest into a set of its
// own; its rows then follow these, so that everything stays in the order of the file.
Status QuoteFileReader::ReadInHalves(const std::string& path, CsvReader& csv, Layout& layout, uint32_t base,
                                     long middle, long& lines) {
  // The first half is limited to the bytes before `middle`, its lines numbered on from the header.
  if (!csv.ReadPart(csv.offset(), middle, csv.line())) return Status::Fail(path + ": ファイルを読み込めません");
  QuoteSet latter(set_.file());
  QuoteFileReader latterReader(latter);
  // Both halves check rows by the same rules; onProgress is not copied.
  latterReader.rules = rules;
  CsvReader tail;
  Status status = Status::Ok(), latterStatus = Status::Ok();
  // The second half keeps the layout of the first header; a header inside the first half cannot
  // reach it, hence the re-read below.
  Layout latterLayout = layout;
  // Set only while both threads run, and cleared before latterReader goes out of scope.
  helper_ = &latterReader;
  ParallelFor(2, [&](std::size_t part) {
    if (part == 0) {
      status = ReadRows(csv, layout, base);
    } else {
      latterStatus = latterReader.ReadFrom(tail, path, latterLayout, middle, 0);
    }
  });
  helper_ = nullptr;
  // A failure in the first half is returned before one in the second, since it comes earlier in
  // the file.
  if (!status) return status;
  if (layout.headers > 1) {
    // A header met again in the first half may have changed the columns of the second: it is read
    // here again, after the first.
    if (!csv.ReadPart(middle, std::numeric_limits<long>::max(), csv.line())) return csv.Failure();
    status = ReadRows(csv, layout, base);
    lines = csv.line();
    return status;
  }
  if (!latterStatus) {
    // The second half again, its lines numbered after the first half's, for the message; a failure
    // that the second reading does not meet (a write to the temporary file) is given as it was.
    QuoteSet again(set_.file());
    CsvReader numbered;
    QuoteFileReader againReader(again);
    againReader.rules = rules;
    Status numberedStatus = againReader.ReadFrom(numbered, path, layout, middle, csv.line());
    return numberedStatus ? latterStatus : numberedStatus;
  }
  // The second half's rows follow this set's, their numbering offset by base plus the first half's
  // line count.
  if (!set_.Absorb(latter, base + static_cast<uint32_t>(csv.line()))) return set_.WriteFailure();
  // Recounted from the set: the helper counted stocks into its own progress, and a code found in
  // both halves would count twice.
  progress.stocks = static_cast<int>(set_.codes().size());
  lines = csv.line() + tail.line();
  return Status::Ok();
}

// Opens its own reader, reads from `offset` to the end with lines numbered after `lineBefore`, and
// gives its rows base 0.
Status QuoteFileReader::ReadFrom(CsvReader& csv, const std::string& path, Layout& layout, long offset,
                                 long lineBefore) {
  if (Status status = csv.Open(path); !status) return status;
  if (!csv.ReadPart(offset, std::numeric_limits<long>::max(), lineBefore)) {
    return Status::Fail(path + ": ファイルを読み込めません");
  }
  return ReadRows(csv, layout, 0);
}

// Every failure returns at once, leaving the rows added before it in the set.
Status QuoteFileReader::ReadRows(CsvReader& csv, Layout& layout, uint32_t base) {
  const QuoteColumns& columns = layout.columns;
  std::vector<std::string_view> fields;
  DayReader days;
  while (csv.NextRow(fields)) {
    if (IsHeaderRow(fields, "Date")) {
      csv.TakeHeader(fields);
      if (Status status = FindLayout(csv, layout); !status) return status;
      ++layout.headers;
      continue;
    }
    if (Status status = CheckRowFields(csv, fields); !status) return status;
    std::optional<int> code = layout.fileCode;
    if (layout.hasCode && !(code = ParseStockCode(fields[columns.code]))) {
      return RowError(csv, columns.code).Fail("銘柄コードではありません", fields[columns.code]);
    }
    // A code of 0 from the Code column skips the row and records its text.
    if (*code == 0) {
      set_.Skip(fields[columns.code]);
      continue;
    }
    DayQuote quote;
    double factor = 1;
    if (Status status = ReadDayQuote(csv, columns, fields, rules, base, days, set_.wideVolumes(), quote, factor);
        !status) {
      return status;
    }
    // Counted before Add, since rowCount is 0 only before the code's first row in this set.
    if (set_.rowCount(*code) == 0) ++progress.stocks;
    if (!set_.Add(*code, quote, factor)) return set_.WriteFailure();
    if (set_.rows() % kProgressEvery == 0) ReportProgress();
  }
  // NextRow stops both at the end and on a read error; failed() tells the two apart.
  if (csv.failed()) return csv.Failure();
  return Status::Ok();
}

// Reads rows with the same checks as ReadRows, but with no code, no split and no progress report
// beyond the file count; the factor that ReadDayQuote sets is not used.
Status QuoteFileReader::ReadIndex(const std::string& path) {
  CsvReader csv;
  if (Status status = csv.Open(path); !status) return status;
  uint32_t base = StartFile(path);
  // An index bar has no factor.
  QuoteColumns columns;
  auto findColumns = [&csv, &columns] {
    Status status = FindColumns(csv, false, columns);
    // Reset after every FindColumns, a later header's included.
    columns.factor = -1;
    return status;
  };
  if (Status status = findColumns(); !status) return status;
  std::vector<std::string_view> fields;
  DayReader days;
  while (csv.NextRow(fields)) {
    if (IsHeaderRow(fields, "Date")) {
      csv.TakeHeader(fields);
      if (Status status = findColumns(); !status) return status;
      continue;
    }
    if (Status status = CheckRowFields(csv, fields); !status) return status;
    DayQuote quote;
    double factor = 1;
    if (Status status = ReadDayQuote(csv, columns, fields, rules, base, days, set_.wideVolumes(), quote, factor);
        !status) {
      return status;
    }
    set_.AddIndex(quote);
  }
  set_.EndFile(csv.line());
  if (csv.failed()) return csv.Failure();
  return Status::Ok();
}

}  // namespace kestrova
