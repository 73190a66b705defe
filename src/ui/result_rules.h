#pragma once
// What the result list does to its rows, worked out without a window: sorting by one column with
// numbers compared by value, the direction flag of the header clicks, deleting a selection of rows
// with the one-row rule and renumbering, and the grid's tooltip texts.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "screening/result_list.h"

namespace kestrova {

// The value of a cell whose whole text (blanks around it aside) is a decimal number.
std::optional<double> CellNumber(std::string_view text);
// Numbers by value and before other texts, which compare by their characters; -1, 0 or 1.
int CompareCells(const std::string& a, const std::string& b);

// Reorders the rows by one column, whole rows moving together; equal cells keep their order.
void SortResultRows(std::vector<ResultRow>& rows, int column, bool ascending);
// The direction of a header click: ascending when SortFLg is 1, descending otherwise; each click
// turns the flag over.
bool NextSortAscending(int16_t& SortFLg);

// Deletes data rows first..last (numbered from 1, either end first): the lower row is removed once
// per selected row, except that the last remaining row is emptied instead. Column 0 then numbers the
// rows 1, 2, 3 ... from the top. Returns the row where the selection stands afterwards.
int DeleteResultRows(std::vector<ResultRow>& rows, int first, int last);

// The title of the list of a day chosen in the study: "検証 2026/10/09 水準20".
std::string StudyDayListTitle(int32_t date, float oversold);

// The tooltip over the grid: the header's sorting hint over row 0, the chart hint elsewhere.
std::string GridToolTip(int mouseRow, int mouseCol);
const std::string& GridChartHint();

}  // namespace kestrova
