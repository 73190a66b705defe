/*
 * Keeps, per code, a vector of dated entries sorted by date. Add inserts at the upper bound of its
 * date, replaces an entry of the same date and skips a row equal to the entry before it. Each code
 * therefore holds at least one entry, so front() and back() are always valid. On uses a binary
 * search per call, while IssueCursor steps forward through the same vector for ascending dates.
 */
#include "market/listing_history.h"

#include <algorithm>

namespace kestrova {

namespace {

using Entries = std::vector<ListingHistory::Entry>;

// The entry in force on `date`: the last one dated on or before it, else the first.
const ListedIssue* EntryOn(const Entries& entries, int32_t date) {
  // upper_bound finds the first entry dated after `date`, so the one before it is in force; a date
  // before every entry falls back to the first.
  auto after = std::upper_bound(entries.begin(), entries.end(), date,
                                [](int32_t d, const ListingHistory::Entry& entry) { return d < entry.first; });
  return after == entries.begin() ? &entries.front().second : &std::prev(after)->second;
}

}  // namespace

void ListingHistory::Add(int code, int32_t date, ListedIssue issue) {
  // Undated rows add nothing to dates_.
  if (date != kUndated) dates_.insert(date);
  hasSectors_ = hasSectors_ || issue.sector != kNoSector;
  Entries& entries = codes_[code];
  auto after = std::upper_bound(entries.begin(), entries.end(), date,
                                [](int32_t d, const Entry& entry) { return d < entry.first; });
  // An entry of the same date is replaced in place, not compared with its neighbours.
  if (after != entries.begin() && std::prev(after)->first == date) {
    std::prev(after)->second = std::move(issue);
    return;
  }
  // A row that repeats the listing before it changes nothing; the next entry, if any, still follows.
  if (after != entries.begin() && std::prev(after)->second == issue) return;
  entries.insert(after, {date, std::move(issue)});
}

void ListingHistory::NameSector(int sector, std::string name) { sectorNames_[sector] = std::move(name); }

std::string ListingHistory::SectorName(int sector) const {
  auto found = sectorNames_.find(sector);
  return found != sectorNames_.end() ? found->second : std::to_string(sector);
}

const ListedIssue* ListingHistory::On(int code, int32_t date) const {
  auto found = codes_.find(code);
  return found == codes_.end() ? nullptr : EntryOn(found->second, date);
}

std::map<int, std::string> ListingHistory::LatestNames() const {
  std::map<int, std::string> names;
  // codes_ iterates in ascending code order, so hinting at end() makes each insertion constant
  // time.
  for (const auto& [code, entries] : codes_) names.emplace_hint(names.end(), code, entries.back().second.name);
  return names;
}

std::set<int> ListingHistory::LatestFunds() const {
  std::set<int> funds;
  for (const auto& [code, entries] : codes_) {
    // Only the latest entry decides; an earlier fund entry does not count.
    if (entries.back().second.fund) funds.insert(funds.end(), code);
  }
  return funds;
}

std::set<int> ListingHistory::AlwaysFunds() const {
  std::set<int> funds;
  for (const auto& [code, entries] : codes_) {
    if (std::all_of(entries.begin(), entries.end(), [](const Entry& entry) { return entry.second.fund; }))
      funds.insert(funds.end(), code);
  }
  return funds;
}

// The cursor keeps a pointer into the listing's vector, so the listing must outlive it and gain no
// rows meanwhile.
IssueCursor::IssueCursor(const ListingHistory* listing, int code) {
  if (!listing) return;
  auto found = listing->codes().find(code);
  if (found != listing->codes().end()) entries_ = &found->second;
}

// The index only moves forward while the next entry's date is on or before `date`; a date before
// the first entry stays at entry 0, as EntryOn does.
const ListedIssue* IssueCursor::On(int32_t date) {
  if (!entries_) return nullptr;
  while (at_ + 1 < entries_->size() && (*entries_)[at_ + 1].first <= date) ++at_;
  return &(*entries_)[at_].second;
}

}  // namespace kestrova
