#pragma once
// The listings of a names file: one undated listing, or listings of several dates (a Date column),
// each day of the market taking the latest listing on or before it. Only what changes is kept: a
// code holds one entry per date on which its name, fund status or sector differs from the listing
// before, so that thousands of codes over thousands of dates take little room.

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace kestrova {

// The 33-sector code of a stock whose listing gives none.
constexpr int kNoSector = 0;

// A code as one listing gives it.
struct ListedIssue {
  std::string name;
  bool fund = false;
  int sector = kNoSector;  // the 33-sector code

  bool operator==(const ListedIssue&) const = default;
};

class ListingHistory {
 public:
  // The date of an undated listing.
  static constexpr int32_t kUndated = 0;
  using Entry = std::pair<int32_t, ListedIssue>;  // in force from its date on

  // Adds the row of `code` in the listing of `date`; a later row of the same code and date replaces
  // the earlier.
  void Add(int code, int32_t date, ListedIssue issue);
  // Names the 33-sector code `sector`, as the listing spells it; the last name given counts.
  void NameSector(int sector, std::string name);

  // The dates of the listings, ascending; none for an undated listing.
  const std::set<int32_t>& dates() const { return dates_; }
  // Whether some row gives a 33-sector code.
  bool hasSectors() const { return hasSectors_; }
  // The name of each 33-sector code given; a code without one maps to its digits.
  std::string SectorName(int sector) const;
  // Every code's entries, ascending by date.
  const std::map<int, std::vector<Entry>>& codes() const { return codes_; }
  // The code as the latest listing on or before `date` gives it: a code that no listing that early
  // holds takes its first listed row, as a stock newly listed between two listings does. Null for a
  // code never listed.
  const ListedIssue* On(int code, int32_t date) const;
  // The names and the funds as each code's latest row gives them.
  std::map<int, std::string> LatestNames() const;
  std::set<int> LatestFunds() const;
  // The codes that every listing holding them gives as funds.
  std::set<int> AlwaysFunds() const;

 private:
  std::map<int, std::vector<Entry>> codes_;
  std::set<int32_t> dates_;
  std::map<int, std::string> sectorNames_;
  bool hasSectors_ = false;
};

// One code's entries read day by day in ascending order of the days, each step from where the last
// one stopped.
class IssueCursor {
 public:
  // Of `code` in `listing`; a cursor of no listing, or of a code not listed, finds nothing.
  IssueCursor(const ListingHistory* listing, int code);
  // As ListingHistory::On, for a date no earlier than the last one asked.
  const ListedIssue* On(int32_t date);

 private:
  const std::vector<ListingHistory::Entry>* entries_ = nullptr;
  std::size_t at_ = 0;
};

}  // namespace kestrova
