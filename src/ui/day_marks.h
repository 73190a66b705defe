#pragma once
// The marks that keep a trader from misreading a day, worked out without a window: a partial day
// (taken in although only part of the market traded) and a later high that the data's end cuts short.

#include <cstdint>
#include <set>
#include <string>

namespace kestrova {

// "（一部の銘柄のみ）" after the text of a partial day; nothing for another day.
std::string PartialDayNote(int32_t date, const std::set<int32_t>& partialDays);

// The note under a table whose grey rows or days (`what`: "灰色の行") have a later high that the
// data's end cuts short.
std::string UnsettledNote(const std::string& what);
// "（最高値は未確定）" after the text of such a day.
const std::string& UnsettledDayNote();

}  // namespace kestrova
