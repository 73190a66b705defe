/*
 * Provides sorting, the header-click direction, row deletion and tooltip texts for the result
 * list. SortResultRows compares cells with CompareCells, which rests on CellNumber. A column of
 * numbers therefore sorts by value, while texts fall back to character order.
 */
#include "ui/result_rules.h"

#include <algorithm>
#include <charconv>

#include "data/formats.h"
#include "data/text_fields.h"

namespace kestrova {

std::optional<double> CellNumber(std::string_view text) {
  std::string_view number = TrimBlanks(text, " ");
  if (number.empty()) return std::nullopt;
  double value = 0;
  // Accepts fixed format only: there is no exponent, and from_chars takes no leading '+', so "+5"
  // and "1e3" are not numbers here.
  auto [end, ec] = std::from_chars(number.data(), number.data() + number.size(), value, std::chars_format::fixed);
  if (ec != std::errc() || end != number.data() + number.size()) return std::nullopt;
  return value;
}

int CompareCells(const std::string& a, const std::string& b) {
  std::optional<double> x = CellNumber(a), y = CellNumber(b);
  if (x && y) return *x < *y ? -1 : (*y < *x ? 1 : 0);
  if (x || y) return x ? -1 : 1;
  return a.compare(b) < 0 ? -1 : (b.compare(a) < 0 ? 1 : 0);
}

void SortResultRows(std::vector<ResultRow>& rows, int column, bool ascending) {
  if (column < 0 || column >= kResultColumns) return;
  int order = ascending ? 1 : -1;
  std::stable_sort(rows.begin(), rows.end(), [column, order](const ResultRow& a, const ResultRow& b) {
    // The order factor flips the whole comparison. In a descending sort, texts therefore come
    // before numbers, and the numbers run from high to low.
    return CompareCells(a[column], b[column]) * order < 0;
  });
}

bool NextSortAscending(int16_t& SortFLg) {
  bool ascending = SortFLg == 1;
  SortFLg = ascending ? 0 : 1;
  return ascending;
}

int DeleteResultRows(std::vector<ResultRow>& rows, int first, int last) {
  int n = static_cast<int>(rows.size());
  if (n == 0) return 0;
  int a = std::clamp(std::min(first, last), 1, n);
  int b = std::clamp(std::max(first, last), 1, n);
  // Each pass removes the row now at index a - 1, and the following rows slide into its place.
  // With five rows and a selection of 2..3, two erasures leave three rows and the function returns
  // 2.
  for (int k = 0; k <= b - a; ++k) {
    if (rows.size() == 1) {
      rows.front() = ResultRow{};
      break;
    }
    rows.erase(rows.begin() + (a - 1));
  }
  for (std::size_t r = 0; r < rows.size(); ++r) rows[r][0] = std::to_string(r + 1);
  return std::min(a, static_cast<int>(rows.size()));
}

std::string StudyDayListTitle(int32_t date, float oversold) {
  return "検証 " + FormatDateSlashes(date) + " 水準" + FormatShortestFloat(oversold);
}

const std::string& GridChartHint() {
  static const std::string hint = "ダブルクリックすると選択されている銘柄のチャートを表示します。";
  return hint;
}

std::string GridToolTip(int mouseRow, int mouseCol) {
  if (mouseRow != 0 || mouseCol < 0 || mouseCol >= kResultColumns) return GridChartHint();
  return ResultHeaders()[mouseCol] + "で並び替えます。";
}

}  // namespace kestrova
