/*
 * Produces the quote files and directory comparisons that the import tests rely on. SampleMarket
 * fills a deterministic grid of rows over the dates from Weekdays. QuotesCsv or PerStockCsv turns
 * those rows into file text, WriteText stores it, and Import runs the import command on the stored
 * files. Snapshot, DailyPart and DifferentFiles then read directories back as maps from relative
 * path to bytes, so two imports can be compared byte for byte.
 */
#include "importing/quote_fixture.h"

#include <filesystem>

#include "data/calendar.h"
#include "data/file_io.h"
#include "data/formats.h"
#include "importing/directory_switch.h"
#include "support/fixture.h"

namespace kestrova::testing {

std::vector<int32_t> Weekdays(int32_t first, int count) {
  std::vector<int32_t> dates;
  for (float stored : WeekdayCalendar(first, count)) dates.push_back(DecodeCalendarDate(stored));
  return dates;
}

// Rows come out date-major: all codes of dates[0] in the order of `codes`, then all of dates[1],
// and so on, giving dates.size() × codes.size() rows.
std::vector<QuoteRow> SampleMarket(const std::vector<int>& codes, const std::vector<int32_t>& dates) {
  std::vector<QuoteRow> rows;
  for (std::size_t day = 0; day < dates.size(); ++day) {
    for (std::size_t i = 0; i < codes.size(); ++i) {
      // For day 0 and code index 1, base = 500 + 100 + 3 % 13 = 603 and close = 603 + (1 % 4) ×
      // 0.5 = 603.5. That gives open 603, high 606, low 601.5 and volume 1001. The 100-per-code
      // step keeps the stocks' price ranges apart.
      float base = 500.0f + 100.0f * static_cast<float>(i) + static_cast<float>((day * 7 + i * 3) % 13);
      float close = base + static_cast<float>((day * 5 + i) % 4) * 0.5f;
      PriceRecord bar{base,
                      std::max(base, close) + 2.5f,
                      std::min(base, close) - 1.5f,
                      close,
                      1000.0 + static_cast<double>(day * 10 + i),
                      0};
      // The trailing 1 is the factor, so no row carries a split until a test changes it.
      rows.push_back({dates[day], codes[i], bar, 1});
    }
  }
  return rows;
}

namespace {

// A row counts as untraded when its close is 0. Every price field is then written empty rather
// than as 0.
std::string PriceText(float value, bool traded) { return traded ? FormatShortestFloat(value) : ""; }

// Expects an eight-digit yyyymmdd value: 20240102 becomes "2024-01-02".
std::string IsoDate(int32_t date) {
  std::string digits = std::to_string(date);
  return digits.substr(0, 4) + "-" + digits.substr(4, 2) + "-" + digits.substr(6, 2);
}

}  // namespace

std::string QuotesCsv(const std::vector<QuoteRow>& rows, QuoteForm form) {
  bool v2 = form == QuoteForm::kVersion2;
  std::string end = v2 ? "\r\n" : "\n";
  std::string text = v2 ? "\xEF\xBB\xBF"
                          "Date,Code,O,H,L,C,Vo,AdjFactor" +
                              end
                        : "Code,Date,Open,High,Low,Close,TurnoverValue,Volume,AdjustmentFactor" + end;
  for (const QuoteRow& row : rows) {
    bool traded = row.bar.close != 0;
    std::string prices = PriceText(row.bar.open, traded) + "," + PriceText(row.bar.high, traded) + "," +
                         PriceText(row.bar.low, traded) + "," + PriceText(row.bar.close, traded);
    std::string volume = traded ? FormatShortestDouble(row.bar.volume) : "";
    std::string factor = FormatShortestDouble(row.factor);
    if (v2) {
      // The appended "0" widens the code by one digit, so 1301 is written as 13010.
      text += IsoDate(row.date) + "," + std::to_string(row.code) + "0," + prices + "," + volume + "," + factor + end;
    } else {
      // The fixed 12345 fills the TurnoverValue column, which QuoteRow does not carry.
      text += std::to_string(row.code) + "," + std::to_string(row.date) + "," + prices + ",12345," + volume + "," +
              factor + end;
    }
  }
  return text;
}

std::string PerStockCsv(const std::vector<QuoteRow>& rows, int code) {
  // Rows of other codes are skipped and no factor is written, so splits in `rows` leave no trace
  // in this file.
  std::string text = "Date,Open,High,Low,Close,Volume\n";
  for (const QuoteRow& row : rows) {
    if (row.code != code) continue;
    bool traded = row.bar.close != 0;
    text += IsoDate(row.date) + "," + PriceText(row.bar.open, traded) + "," + PriceText(row.bar.high, traded) + "," +
            PriceText(row.bar.low, traded) + "," + PriceText(row.bar.close, traded) + "," +
            (traded ? FormatShortestDouble(row.bar.volume) : "") + "\n";
  }
  return text;
}

void WriteText(const std::string& path, const std::string& text) {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  // Parent directories are created first; a failed write throws std::runtime_error naming the
  // path.
  if (!WriteWholeFile(path, text)) throw std::runtime_error("cannot write " + path);
}

std::vector<QuoteRow> RowsBetween(const std::vector<QuoteRow>& rows, int32_t from, int32_t to) {
  std::vector<QuoteRow> between;
  for (const QuoteRow& row : rows) {
    if (row.date >= from && row.date <= to) between.push_back(row);
  }
  return between;
}

std::map<std::string, std::string> Snapshot(const std::string& dir) {
  std::map<std::string, std::string> files;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(dir)) {
    if (!entry.is_regular_file()) continue;
    // Keys are relative to `dir`, so directories with the same layout give comparable maps.
    // Entries that are not regular files are left out.
    files[std::filesystem::relative(entry.path(), dir).string()] = ReadWholeFile(entry.path().string()).value();
  }
  return files;
}

std::map<std::string, std::string> DailyPart(const std::string& dir) {
  std::map<std::string, std::string> files = Snapshot(dir);
  std::erase_if(files, [](const auto& file) {
    const std::string& path = file.first;
    // Any relative path starting with 'w' or 'm' is dropped, including everything under a
    // subdirectory whose name starts so.
    return path[0] == 'w' || path[0] == 'm' || path == "date.wek" || path == "date.mon" || path == kImportMarkerName;
  });
  return files;
}

std::vector<std::string> DifferentFiles(const std::string& dir, const std::string& other) {
  std::map<std::string, std::string> mine = Snapshot(dir), theirs = Snapshot(other);
  std::vector<std::string> different;
  // Paths of `dir` that are missing from or differ in `other` come first, in sorted order,
  // followed by the paths only `other` holds. Each path appears once.
  for (const auto& [path, bytes] : mine) {
    auto it = theirs.find(path);
    if (it == theirs.end() || it->second != bytes) different.push_back(path);
  }
  for (const auto& [path, bytes] : theirs) {
    if (!mine.count(path)) different.push_back(path);
  }
  return different;
}

CliRun Import(const std::string& dir, const std::vector<std::string>& quoteFiles,
              const std::vector<std::string>& extra) {
  // Each file gets its own flag: {"a.csv", "b.csv"} yields import DIR --quotes a.csv --quotes
  // b.csv, followed by `extra`.
  std::vector<std::string> args = {"import", dir};
  for (const std::string& file : quoteFiles) {
    args.push_back("--quotes");
    args.push_back(file);
  }
  args.insert(args.end(), extra.begin(), extra.end());
  return RunCommand(args);
}

}  // namespace kestrova::testing
