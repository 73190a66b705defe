#pragma once
// What an import refuses once its days are planned, before anything is written: quotes that bring
// nothing the directory can still take, and index days that do not agree with the stocks' days.

#include <string>

#include "data/status.h"
#include "importing/build_plan.h"
#include "importing/old_directory.h"
#include "importing/quote_set.h"

namespace kestrova {

// An import that brings no stock row on a day that the directory can still take changes nothing:
// a job that runs it is told so by its exit status.
Status CheckSomethingImported(const QuoteSet& quotes, const MergedDays& days);

// The days of an index file are trading days: each one that the directory can still take has stock
// quotes, read now or held already; and each new day of the quotes has its index bar.
Status CheckIndexDays(const QuoteSet& quotes, const MergedDays& days, const OldDirectory& old,
                      const std::string& indexFile);

}  // namespace kestrova
