#pragma once
// The names file: company names by code (UTF-8), from a CSV with Code and CoName or CompanyName, in
// UTF-8 or CP932; the funds among them, where the listing gives the market or sector code; the
// 33-sector of each, where it gives Sector33Code (S33) and its name Sector33CodeName (S33Nm); and
// the listing's date, where it has a Date column, which may hold the listings of several dates (a row
// with an empty date belongs to no date, as the rows of an undated listing).

#include <string>
#include <vector>

#include "data/status.h"
#include "market/listing_history.h"

namespace kestrova {

// A code that the names file lists more than once on one date: its last row gives the name, whether
// it is a fund and its sector, as the latest row of a listing that grows by appending is the one in
// force.
struct RepeatedCode {
  int code = 0;
  long firstLine = 0, lastLine = 0;
};

// Adds each repeated code to `repeated` when it is given.
Status ReadNameFile(const std::string& path, ListingHistory& listing, std::vector<RepeatedCode>* repeated = nullptr);

}  // namespace kestrova
