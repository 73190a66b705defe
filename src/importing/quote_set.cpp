/*
 * Implements the bookkeeping of QuoteSet around its RowStore. Row ids map back to file and line,
 * wide volumes and factors are looked up, a set that read the later part of a file is merged in,
 * and a final sort closes the reading. StartFile and EndFile must bracket each file so that ids
 * grow across files, and FileStart relies on that order. The per-day counters are indexed by the
 * 16-bit day number, hence their 65536 entries.
 */
#include "importing/quote_set.h"

#include <algorithm>
#include <iterator>

namespace kestrova {

QuoteSet::QuoteSet(const std::string& scratchFolder) : QuoteSet(std::make_shared<ScratchFile>(scratchFolder)) {}

QuoteSet::QuoteSet(std::shared_ptr<ScratchFile> file)
    : file_(std::move(file)), stocks_(file_), rowsOnDay_(1 << 16), tradedOnDay_(1 << 16), splitsOnDay_(1 << 16) {}

PriceRecord QuoteSet::Bar(const DayQuote& quote) const {
  // A volume at or above kWideVolume is an offset into wideVolumes_: kWideVolume + 2 reads the
  // third wide volume.
  double volume = quote.volume < kWideVolume ? quote.volume : wideVolumes_[quote.volume - kWideVolume];
  return {quote.open, quote.high, quote.low, quote.close, volume, quote.adjustPct};
}

double QuoteSet::Factor(const DayQuote& quote) const {
  // A day without any factor other than 1 answers at once, so most rows skip the map lookup.
  if (splitsOnDay_[quote.day] == 0) return 1;
  auto found = factors_.find(quote.row);
  return found == factors_.end() ? 1 : found->second;
}

uint32_t QuoteSet::StartFile(const std::string& path) {
  fileStarts_.emplace_back(nextRow_, path);
  return nextRow_;
}

const std::pair<uint32_t, std::string>& QuoteSet::FileStart(uint32_t row) const {
  return *std::prev(std::upper_bound(fileStarts_.begin(), fileStarts_.end(), std::make_pair(row, std::string("\xff"))));
}

std::string QuoteSet::Where(uint32_t row) const {
  const auto& [start, file] = FileStart(row);
  return file + " " + std::to_string(row - start) + " 行目";
}

bool QuoteSet::Absorb(QuoteSet& later, uint32_t rowShift) {
  // The later set's wide volumes go after this set's, so its volume indexes move up by this old
  // size, which stocks_.Absorb is given.
  uint32_t wideShift = static_cast<uint32_t>(wideVolumes_.size());
  wideVolumes_.insert(wideVolumes_.end(), later.wideVolumes_.begin(), later.wideVolumes_.end());
  for (const auto& [row, factor] : later.factors_) factors_[row + rowShift] = factor;
  for (std::size_t day = 0; day < rowsOnDay_.size(); ++day) {
    rowsOnDay_[day] += later.rowsOnDay_[day];
    tradedOnDay_[day] += later.tradedOnDay_[day];
    splitsOnDay_[day] += later.splitsOnDay_[day];
  }
  skipped_.insert(later.skipped_.begin(), later.skipped_.end());
  rows_ += later.rows_;
  return stocks_.Absorb(later.stocks_, rowShift, wideShift);
}

Status QuoteSet::SortByDate() {
  auto checkTwins = [this](const QuoteRows& rows, const char* twins) {
    auto twin = std::adjacent_find(rows.begin(), rows.end(),
                                   [](const DayQuote& a, const DayQuote& b) { return a.day == b.day; });
    if (twin == rows.end()) return Status::Ok();
    const DayQuote& next = *std::next(twin);
    // Whichever order the sort left the twins in, the row read later is blamed and the earlier one
    // is named as where it also appears.
    const DayQuote& later = twin->row > next.row ? *twin : next;
    const DayQuote& earlier = twin->row > next.row ? next : *twin;
    return Status::Fail(Where(later.row) + " Date 列: " + twins + "の行が " + Where(earlier.row) + " にもあります: '" +
                        std::to_string(later.date()) + "'")
        .AtFile(FileStart(later.row).second);
  };
  Status stocks = stocks_.Sort([&checkTwins](const QuoteRows& rows) { return checkTwins(rows, "同じ銘柄と日付"); });
  if (!stocks) return stocks;
  // A stable sort keeps the index rows of one day in reading order.
  std::stable_sort(index_.begin(), index_.end(), [](const DayQuote& a, const DayQuote& b) { return a.day < b.day; });
  return checkTwins(index_, "同じ日付");
}

std::vector<int> QuoteSet::codes() const {
  std::vector<int> codes;
  // Scanning every code up to kMaxCode yields the codes in ascending order.
  for (int code = 0; code <= kMaxCode; ++code) {
    if (stocks_.count(code) > 0) codes.push_back(code);
  }
  return codes;
}

std::vector<int32_t> QuoteSet::dates() const {
  std::vector<bool> indexDays(1 << 16);
  for (const DayQuote& quote : index_) indexDays[quote.day] = true;
  std::vector<int32_t> dates;
  for (std::size_t day = 0; day < indexDays.size(); ++day) {
    if (indexDays[day] || rowsOnDay_[day] > 0) {
      // Only the day matters here; DayQuote::date turns it into yyyymmdd.
      dates.push_back(DayQuote{0, 0, 0, 0, 0, 0, static_cast<uint16_t>(day), 0}.date());
    }
  }
  return dates;
}

}  // namespace kestrova
