#include "importing/quote_import.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cmath>
#include <filesystem>
#include <limits>
#include <map>
#include <mutex>
#include <set>
#include <sstream>
#include <thread>

#include "data/bar_series.h"
#include "data/calendar.h"
#include "data/directory_lock.h"
#include "data/file_io.h"
#include "data/formats.h"
#include "data/stock_table.h"
#include "data/workspace.h"
#include "importing/background_writer.h"
#include "importing/directory_switch.h"
#include "importing/listed_names.h"
#include "importing/quote_history.h"
#include "market/codes.h"
#include "market/factor_folds.h"
#include "market/market_series.h"
#include "market/period_bars.h"
#include "market/trading_calendar.h"

namespace kestrova {

namespace {

namespace fs = std::filesystem;

constexpr double kCompositeBase = 1000;  // the level of 1004 on its first day when built from the stocks
constexpr int kBarsBeforeSearch = 101;   // a stock's bars before the day a search can pass it
constexpr std::string_view kIndexFromFile = "index=file";
constexpr std::string_view kIndexFromStocks = "index=stocks";
constexpr std::string_view kFundsLine = "funds=";  // the marker's list of the funds' codes

// What an earlier import left in the directory.
struct OldDirectory {
  bool present = false;
  bool indexFromFile = false;
  std::array<std::vector<int32_t>, 3> dates;  // the calendar's dates per time frame, oldest first
  std::vector<int> stocks;
  std::set<int> funds;  // kept out of the stock table
  std::map<int, std::string> names;
};

// What the names file says of the listed issues.
struct Listing {
  std::map<int, std::string> names;
  std::set<int> funds;
};

// The trading days of the new directory: the old daily window and every day the quotes bring.
struct MergedDays {
  std::vector<int32_t> dates;
  int32_t cutoff = INT32_MIN;  // quotes before this date are ignored
  int cutoffDay = 0;           // the same as a day number
  int firstChanged = 0;        // the earliest day that the quotes set
  std::vector<int> indexOfDay;  // by day number: the index into dates, or -1
  std::vector<int> oldDaily;    // the index into dates of each date of the old daily calendar
};

// The slots of one time frame: periods kept from the old files, then periods built from the days.
struct FramePlan {
  const std::vector<int32_t>* oldDates = nullptr;
  std::vector<int> kept;           // indexes into oldDates
  std::vector<Period> recomputed;  // over the merged days
  std::vector<int32_t> slotDates;  // the dates of the used slots, oldest first
  int firstSlot() const { return kSlots - static_cast<int>(slotDates.size()); }
};

// The index built from the stocks: per day, the stocks' ratios to their previous close summed, and
// the index's bars of the days composed from them.
struct StockIndex {
  std::vector<double> open, high, low, close, volume;
  std::vector<int> traded;
  std::vector<PriceRecord> bars;

  // Sums for `days` days: those of the days composed are kept, any others start from zero.
  void SumOver(std::size_t days) {
    std::size_t size = std::max(days, bars.size());
    for (std::vector<double>* sums : {&open, &high, &low, &close, &volume}) {
      sums->resize(bars.size());
      sums->resize(size, 0);
    }
    traded.resize(bars.size());
    traded.resize(size, 0);
  }
};

// What a build keeps for the next one from the same quotes: the index built from the stocks, and
// by code the row that a daily market read the stock from.
struct BuildState {
  StockIndex index;
  std::vector<QuoteRows::const_iterator> firstRead = std::vector<QuoteRows::const_iterator>(kMaxCode + 1);
};

// The old record of a kept calendar entry: the calendar's dates fill its last slots.
PriceRecord OldRecord(const std::vector<PriceRecord>& records, const std::vector<int32_t>& oldDates, int entry) {
  return records[kSlots - static_cast<int>(oldDates.size()) + entry];
}

// The names the directory holds for its stocks, without their padding blanks.
std::map<int, std::string> ReadOldNames(const std::string& dir, const std::vector<int>& stocks) {
  std::map<int, std::string> names;
  NameBook book;
  for (int code : stocks) {
    std::string name;
    if (book.Lookup(dir, static_cast<float>(code), name)) names[code] = WithoutPadding(name);
  }
  return names;
}

// The codes of the marker's list of funds.
std::set<int> ReadFundsLine(const std::string& marker) {
  std::set<int> funds;
  std::size_t start = marker.find(kFundsLine);
  if (start == std::string::npos) return funds;
  std::istringstream codes(marker.substr(start + kFundsLine.size(), marker.find('\n', start) - start - kFundsLine.size()));
  for (int code; codes >> code;) funds.insert(code);
  return funds;
}

std::string FundsLine(const std::set<int>& funds) {
  std::string line(kFundsLine);
  for (int code : funds) line += std::to_string(code) + " ";
  return line + "\n";
}

OldDirectory ReadOldDirectory(const std::string& dir) {
  OldDirectory old;
  old.present = true;
  std::string marker = ReadWholeFile(dir + kImportMarkerName).value_or("");
  old.indexFromFile = marker.find(kIndexFromFile) != std::string::npos;
  old.funds = ReadFundsLine(marker);
  for (std::size_t i = 0; i < kTimeFrames.size(); ++i) {
    Calendar calendar;
    LoadCalendar(dir, kTimeFrames[i], calendar);
    for (int slot = 1; slot <= kSlots; ++slot) {
      if (calendar.CalendarRaw[slot] != 0) old.dates[i].push_back(calendar.CalendarDate[slot]);
    }
  }
  StockTableReader table;
  if (table.Open(dir)) {
    while (!table.AtEnd()) {
      float code = table.NextCode();
      if (code >= kFirstStockCode && code <= kMaxCode) old.stocks.push_back(static_cast<int>(code));
    }
  }
  std::vector<int> named = old.stocks;
  named.insert(named.end(), old.funds.begin(), old.funds.end());
  old.names = ReadOldNames(dir, named);
  return old;
}

// A day that lies in a week and a month wholly inside the old daily window can still be changed:
// its week and month bars are rebuilt from days that the directory holds.
int32_t EarliestChangeableDate(const OldDirectory& old) {
  const std::vector<int32_t>& days = old.dates[0];
  if (!old.present || static_cast<int>(days.size()) < kSlots) return INT32_MIN;
  for (int32_t date : days) {
    if (PeriodKey(date, kWeekly) != PeriodKey(days.front(), kWeekly) &&
        PeriodKey(date, kMonthly) != PeriodKey(days.front(), kMonthly)) {
      return date;
    }
  }
  return INT32_MAX;
}

MergedDays MergeDays(const OldDirectory& old, const std::vector<int32_t>& quoteDates) {
  MergedDays merged;
  merged.cutoff = EarliestChangeableDate(old);
  auto firstNew = std::lower_bound(quoteDates.begin(), quoteDates.end(), merged.cutoff);
  merged.dates = old.dates[0];
  merged.dates.insert(merged.dates.end(), firstNew, quoteDates.end());
  std::sort(merged.dates.begin(), merged.dates.end());
  merged.dates.erase(std::unique(merged.dates.begin(), merged.dates.end()), merged.dates.end());
  int32_t earliest = firstNew == quoteDates.end() ? INT32_MAX : *firstNew;
  merged.firstChanged =
      static_cast<int>(std::lower_bound(merged.dates.begin(), merged.dates.end(), earliest) - merged.dates.begin());
  merged.cutoffDay = merged.cutoff == INT32_MIN ? 0 : merged.cutoff == INT32_MAX ? 1 << 16 : DayNumber(merged.cutoff);
  merged.indexOfDay.assign(1 << 16, -1);
  for (std::size_t i = 0; i < merged.dates.size(); ++i) merged.indexOfDay[DayNumber(merged.dates[i])] = static_cast<int>(i);
  for (int32_t date : old.dates[0]) merged.oldDaily.push_back(merged.indexOfDay[DayNumber(date)]);
  return merged;
}

FramePlan PlanFrame(int16_t timeFrame, const MergedDays& days, const std::vector<int32_t>& oldDates) {
  FramePlan plan;
  plan.oldDates = &oldDates;
  for (const Period& period : LastPeriods(days.dates, timeFrame, kSlots)) {
    if (period.lastDay >= days.firstChanged) plan.recomputed.push_back(period);
  }
  int32_t firstNewKey =
      plan.recomputed.empty() ? INT32_MAX : PeriodKey(days.dates[plan.recomputed.front().firstDay], timeFrame);
  for (int entry = 0; entry < static_cast<int>(oldDates.size()); ++entry) {
    if (PeriodKey(oldDates[entry], timeFrame) < firstNewKey) plan.kept.push_back(entry);
  }
  int excess = static_cast<int>(plan.kept.size() + plan.recomputed.size()) - kSlots;
  if (excess > 0) plan.kept.erase(plan.kept.begin(), plan.kept.begin() + excess);
  for (int entry : plan.kept) plan.slotDates.push_back(oldDates[entry]);
  for (const Period& period : plan.recomputed) plan.slotDates.push_back(days.dates[period.lastDay]);
  return plan;
}

// The 300 records of a time frame: kept records from the old file, then the rebuilt ones.
std::vector<PriceRecord> FrameRecords(const FramePlan& plan, const std::vector<PriceRecord>& oldRecords,
                                      const std::vector<PriceRecord>& rebuilt) {
  std::vector<PriceRecord> records(kSlots);
  int slot = plan.firstSlot();
  for (int entry : plan.kept) records[slot++] = OldRecord(oldRecords, *plan.oldDates, entry);
  for (const PriceRecord& record : rebuilt) records[slot++] = record;
  return records;
}

// A code's bars on the merged days from `firstDay` on (dayBars[0] holds that day): the old daily
// file's, replaced by the quotes of the same day; and each day's factor. The factors of old days are
// those their percentages state: what those do not state was folded into the stored prices when
// they were imported, as it was for a day sent again with the same percentage. With an old
// directory, `firstDay` is 0.
// The quotes from `from` on are ordered by date and none is before `firstDay`; those after the last
// merged day are left out.
void FillDayBars(const MergedDays& days, int firstDay, const std::vector<PriceRecord>& oldRecords, const QuoteSet& set,
                 QuoteRows::const_iterator from, QuoteRows::const_iterator to, std::vector<PriceRecord>& dayBars,
                 std::vector<double>& factors) {
  std::size_t count = days.dates.size() - static_cast<std::size_t>(firstDay);
  dayBars.assign(count, PriceRecord{});
  factors.assign(count, 1);
  std::vector<bool> old(count);
  int oldFirstSlot = kSlots - static_cast<int>(days.oldDaily.size());
  for (std::size_t entry = 0; entry < days.oldDaily.size(); ++entry) {
    const PriceRecord& record = oldRecords[oldFirstSlot + entry];
    dayBars[days.oldDaily[entry]] = record;
    factors[days.oldDaily[entry]] = FactorOfStoredPct(record.adjustPct);
    old[days.oldDaily[entry]] = true;
  }
  for (auto row = from; row != to; ++row) {
    const DayQuote& quote = *row;
    if (quote.day < days.cutoffDay) continue;
    int day = days.indexOfDay[quote.day];
    if (day < 0) break;  // a day after the last one built: every later row is too
    day -= firstDay;
    bool foldedBefore = old[day] && dayBars[day].adjustPct == quote.adjustPct;
    dayBars[day] = set.Bar(quote);
    if (!foldedBefore) factors[day] = set.Factor(quote);
  }
}

// Each day's ratios to the previous close on the same share scale, from the merged day `from` on:
// the stock's factors, as the exchange gives them, before anything is folded into the stored prices.
// dayBars[0] holds the merged day `firstDay`.
void AddToComposite(const std::vector<PriceRecord>& dayBars, const std::vector<double>& factors, int firstDay,
                    int from, StockIndex& index) {
  float previous = LastCloseBefore(dayBars, from - firstDay);
  for (int day = from - firstDay; day < static_cast<int>(dayBars.size()); ++day) {
    const PriceRecord& bar = dayBars[day];
    if (bar.open == 0) continue;
    std::size_t merged = static_cast<std::size_t>(firstDay + day);
    index.volume[merged] += bar.volume;
    if (previous > 0) {
      double base = static_cast<float>(double(previous) * factors[day]);
      index.open[merged] += bar.open / base;
      index.high[merged] += bar.high / base;
      index.low[merged] += bar.low / base;
      index.close[merged] += bar.close / base;
      index.traded[merged] += 1;
    }
    previous = bar.close;
  }
}

// A count of 0 as a bar that loads as 0: the loader takes a bar with an open of 0 for a gap and
// gives it the bar before.
void KeepZeroCount(PriceRecord& bar) { bar.open = bar.high = std::numeric_limits<float>::min(); }

// An equal-weight index of the stocks: each day it moves by the average ratio of the stocks' prices
// to their previous close on the same share scale; it starts at 1000.
void ComposeIndexDays(const StockIndex& index, int from, std::vector<PriceRecord>& dayBars) {
  for (int day = from; day < static_cast<int>(dayBars.size()); ++day) {
    double level = day > 0 && dayBars[day - 1].close > 0 ? dayBars[day - 1].close : kCompositeBase;
    PriceRecord& bar = dayBars[day];
    int n = index.traded[day];
    bar.open = n > 0 ? RoundToHundredths(level * index.open[day] / n) : static_cast<float>(level);
    bar.high = n > 0 ? RoundToHundredths(level * index.high[day] / n) : static_cast<float>(level);
    bar.low = n > 0 ? RoundToHundredths(level * index.low[day] / n) : static_cast<float>(level);
    bar.close = n > 0 ? RoundToHundredths(level * index.close[day] / n) : static_cast<float>(level);
    bar.volume = index.volume[day];
    bar.adjustPct = 0;
  }
}

// The quote files of the inputs: files as given, and the *.csv files of folders in name order
// without the hidden ones (names beginning with "."). A file named twice is an error.
Status ExpandInputs(const std::vector<std::string>& inputs, std::vector<std::string>& files) {
  for (const std::string& input : inputs) {
    std::error_code ec;
    if (!fs::is_directory(input, ec)) {
      files.push_back(input);
      continue;
    }
    std::vector<std::string> inFolder;
    for (const fs::directory_entry& entry : fs::directory_iterator(input, ec)) {
      std::string name = entry.path().filename().string();
      std::string extension = entry.path().extension().string();
      std::transform(extension.begin(), extension.end(), extension.begin(), ::tolower);
      if (entry.is_regular_file(ec) && extension == ".csv" && name.front() != '.') inFolder.push_back(entry.path().string());
    }
    std::sort(inFolder.begin(), inFolder.end());
    files.insert(files.end(), inFolder.begin(), inFolder.end());
  }
  std::set<fs::path> seen;
  for (const std::string& file : files) {
    std::error_code ec;
    fs::path absolute = fs::absolute(file, ec);
    fs::path same = fs::weakly_canonical(absolute, ec);
    if (ec) same = absolute.lexically_normal();
    if (!seen.insert(same).second) return Status::Fail(file + ": 同じファイルが 2 回指定されています");
  }
  return Status::Ok();
}

Status ReadInputs(const ImportOptions& options, QuoteSet& quotes, Listing& listing) {
  std::vector<std::string> files;
  if (Status status = ExpandInputs(options.quoteFiles, files); !status) return status;
  quotes.onProgress = options.onProgress;
  quotes.progress.totalFiles = static_cast<int>(files.size());
  if (!options.namesFile.empty()) {
    if (Status status = ReadNameFile(options.namesFile, listing.names, listing.funds); !status) return status;
  }
  if (!options.indexFile.empty()) {
    if (Status status = quotes.ReadIndex(options.indexFile); !status) return status;
  }
  for (const std::string& file : files) {
    if (Status status = quotes.ReadQuotes(file); !status) return status;
  }
  return quotes.SortByDate();
}

Status CheckTarget(const std::string& dir, DirectoryState state, bool force) {
  if (state == DirectoryState::kNotADirectory) return Status::Fail(dir + ": フォルダではありません");
  if (state == DirectoryState::kForeign && !force) {
    return Status::Fail(dir + ": 取り込みで作ったフォルダではありません (上書きするには --force)");
  }
  return Status::Ok();
}

// What a build writes: the whole directory, with the price jumps that the import reports; or the
// daily frame alone, the market of a study, for which each stock's quotes are read only from the
// days that its daily records, their rise and fall, and the index's new days depend on.
enum class BuildScope { kDirectory, kDailyMarket };

// Writes the whole new directory into `out`.
class DirectoryBuilder {
 public:
  // The index built from the stocks is taken from `index` for the days it has composed, and
  // composed from there on.
  DirectoryBuilder(const std::string& oldDir, const std::string& out, Store& store, const OldDirectory& old,
                   const QuoteSet& quotes, const MergedDays& days, bool indexFromFile, const std::set<int>& uncounted,
                   BuildState& state, BuildScope scope = BuildScope::kDirectory)
      : oldDir_(oldDir),
        out_(out),
        store_(store),
        old_(old),
        quotes_(quotes),
        days_(days),
        indexFromFile_(indexFromFile),
        uncounted_(uncounted),
        scope_(scope),
        frames_(scope == BuildScope::kDirectory ? kTimeFrames.size() : 1),
        state_(state),
        index_(state.index) {
    for (std::size_t i = 0; i < frames_; ++i) plans_[i] = PlanFrame(kTimeFrames[i], days, old.dates[i]);
    std::size_t n = days.dates.size();
    index_.SumOver(n);
    std::size_t composed = std::max(static_cast<std::size_t>(days.firstChanged), index_.bars.size());
    composeFrom_ = indexFromFile ? static_cast<int>(n) : static_cast<int>(std::min(composed, n));
    const std::vector<Period>& daily = plans_[0].recomputed;
    neededFrom_ = std::min(daily.empty() ? static_cast<int>(n) : daily.front().firstDay, composeFrom_);
    oldTrades_.assign(n, 0);
  }

  // The bars of each time frame and the first day on which a stock has the 101 bars a search needs.
  void SummarizeLength(ImportSummary& summary) const {
    for (std::size_t i = 0; i < kTimeFrames.size(); ++i) summary.frameBars[i] = static_cast<int>(plans_[i].slotDates.size());
    const std::vector<int32_t>& daily = plans_[0].slotDates;
    summary.firstSearchDate = static_cast<int>(daily.size()) > kBarsBeforeSearch ? daily[kBarsBeforeSearch] : 0;
  }

  Status WriteCalendars() const {
    for (std::size_t i = 0; i < frames_; ++i) {
      std::vector<float> stored(plans_[i].firstSlot(), 0.0f);
      for (int32_t date : plans_[i].slotDates) stored.push_back(StoredCalendarDate(date));
      if (Status status = WriteCalendar(out_, kTimeFrames[i], stored, store_); !status) return status;
    }
    return Status::Ok();
  }

  Status WriteStock(int code) {
    const QuoteRows& rows = quotes_.rowsOf(code);
    QuoteRows::const_iterator first = FirstRowNeeded(code, rows);
    FillDayBars(days_, firstDay_, OldRecords(kDaily, code, old_.present), quotes_, first, rows.end(), dayBars_,
                dayFactors_);
    CarryFactorsPastNoTradeDays(dayBars_, dayFactors_);
    if (scope_ == BuildScope::kDirectory) {
      FindPriceJumps(code, days_.dates, dayBars_, dayFactors_, days_.firstChanged, jumps_);
    }
    if (!indexFromFile_) AddToComposite(dayBars_, dayFactors_, firstDay_, composeFrom_, index_);
    std::vector<Fold> dayFolds = FoldDayFactors(dayBars_, dayFactors_, unfoldedDays_);
    if (old_.present) CountOldTrades();
    for (std::size_t i = 0; i < frames_; ++i) {
      std::vector<PriceRecord> records = CodeRecords(code, i, dayFolds);
      const FramePlan& plan = plans_[i];
      float closeBefore = plan.kept.empty() && !plan.recomputed.empty()
                              ? LastCloseBefore(dayBars_, plan.recomputed.front().firstDay - firstDay_)
                              : 0;
      if (!uncounted_.count(code)) CountMoves(records, closeBefore, breadth_[i]);
      if (Status status = WriteLater(kTimeFrames[i], code, std::move(records)); !status) return status;
    }
    return Status::Ok();
  }

  Status WriteMarketSeries() {
    firstDay_ = 0;
    const QuoteRows& rows = quotes_.indexRows();
    FillDayBars(days_, firstDay_, OldRecords(kDaily, kCompositeCode, old_.present), quotes_, rows.begin(), rows.end(),
                dayBars_, dayFactors_);
    if (!indexFromFile_) ComposeIndex();
    for (std::size_t i = 0; i < frames_; ++i) {
      std::vector<PriceRecord> records = CodeRecords(kCompositeCode, i, {});
      if (Status status = WriteLater(kTimeFrames[i], kCompositeCode, std::move(records)); !status) return status;
    }
    for (std::size_t i = 0; i < frames_; ++i) {
      const BreadthCounts& breadth = breadth_[i];
      if (Status status = WriteCountSeries(kRisingCode, i, CountBars(breadth.rising, breadth.risingVolume)); !status) {
        return status;
      }
      if (Status status = WriteCountSeries(kFallingCode, i, CountBars(breadth.falling, breadth.fallingVolume));
          !status) {
        return status;
      }
    }
    return Status::Ok();
  }

  const std::vector<PriceJump>& jumps() const { return jumps_; }

  // The days the quotes bring on which only part of the market is quoted, against the days around
  // them: their stocks quoted, or on a day of the old directory, those that traded.
  std::vector<PartialDay> PartialDays() const {
    std::vector<int> stocks = oldTrades_;
    std::vector<bool> imported(days_.dates.size());
    for (std::size_t i = 0; i < days_.dates.size(); ++i) {
      uint32_t quoted = quotes_.rowsOnDay()[DayNumber(days_.dates[i])];
      imported[i] = days_.dates[i] >= days_.cutoff && quoted > 0;
      if (imported[i]) stocks[i] = static_cast<int>(quoted);
    }
    return FindPartialDays(days_.dates, stocks, imported);
  }

  // Waits for the price files handed to the writer; the first failure, or success.
  Status Finish() { return writer_.Finish(); }

 private:
  // The first of a stock's rows that the build reads, and with it the merged day that dayBars_[0]
  // holds: every row of a directory; for a daily market, the last row with trade before the first
  // day needed, whose close the next traded day is compared with, and every later row. The rows
  // without trade between pass their factors on to the next traded day; earlier rows change nothing
  // that the build writes. The search starts from the row that the market before read from, when
  // that is before the first day needed: no later trade is before it.
  QuoteRows::const_iterator FirstRowNeeded(int code, const QuoteRows& rows) {
    firstDay_ = 0;
    if (scope_ == BuildScope::kDirectory) return rows.begin();
    firstDay_ = neededFrom_;
    uint16_t needed = DayNumber(days_.dates[neededFrom_]);
    QuoteRows::const_iterator& first = state_.firstRead[code];
    if (first == rows.end() || first->day >= needed) first = rows.begin();
    for (auto row = first; row != rows.end() && row->day < needed; ++row) {
      if (row->open != 0) first = row;
    }
    if (first != rows.end() && first->day < needed) firstDay_ = days_.indexOfDay[first->day];
    return first;
  }

  // The days of the index that are composed already, then those composed from the stocks' sums.
  void ComposeIndex() {
    std::copy_n(index_.bars.begin(), std::min(index_.bars.size(), dayBars_.size()), dayBars_.begin());
    ComposeIndexDays(index_, composeFrom_, dayBars_);
    if (dayBars_.size() > index_.bars.size()) index_.bars = dayBars_;
  }

  // Hands a price file to the writer's thread; the writer's failure once one write has failed. A
  // store that writes best at once (a memory store) is written here: there is no work of the kernel to
  // go on beside, and handing the file over would cost more than writing it.
  Status WriteLater(int16_t timeFrame, int code, std::vector<PriceRecord> records) {
    if (store_.WritesAtOnce()) return WritePriceFile(out_, timeFrame, code, records, store_);
    auto write = [&out = out_, &store = store_, timeFrame, code, records = std::move(records)] {
      return WritePriceFile(out, timeFrame, code, records, store);
    };
    return writer_.Post(std::move(write)) ? Status::Ok() : writer_.Finish();
  }

  // The records of a code in a time frame. Days are the merged days' bars. A longer period's
  // record is kept from the old file, multiplied by what the days' factors leave, or rebuilt from the
  // days; and the earlier records are multiplied by what each period's percentage leaves, unless the
  // old directory holds that period with that percentage already.
  std::vector<PriceRecord> CodeRecords(int code, std::size_t frame, const std::vector<Fold>& dayFolds) const {
    const FramePlan& plan = plans_[frame];
    if (frame == 0) return DayRecords(plan);
    std::vector<PriceRecord> oldRecords = OldRecords(kTimeFrames[frame], code, old_.present);
    std::vector<PriceRecord> records = FrameRecords(plan, oldRecords, {});
    // Each period is built from its days as they stood when it ended; a factor of a later day
    // multiplies the built records, as the update that brings that day does.
    std::vector<PriceRecord> days = dayFolds.empty() ? std::vector<PriceRecord>() : unfoldedDays_;
    const std::vector<PriceRecord>& source = dayFolds.empty() ? dayBars_ : days;
    std::vector<PriceRecord> unchanged = dayFolds.empty() ? AggregateBars(dayBars_, plan.recomputed) : std::vector<PriceRecord>();
    bool split = std::any_of(source.begin(), source.end(), [](const PriceRecord& day) { return day.adjustPct != 0; });
    auto fold = dayFolds.begin();
    int slot = plan.firstSlot() + static_cast<int>(plan.kept.size());
    for (std::size_t i = 0; i < plan.recomputed.size(); ++i) {
      const Period& period = plan.recomputed[i];
      for (; fold != dayFolds.end() && fold->bar <= period.lastDay; ++fold) {
        ScalePrices(days, fold->bar, fold->remainder);
        ScalePrices(records, slot, fold->remainder);
      }
      records[slot] = dayFolds.empty() ? unchanged[i] : AggregateBars(days, {period}).front();
      double remainder = split ? PeriodRemainder(source, period, records[slot]) : 1;
      if (remainder != 1 && !HeldBefore(frame, oldRecords, records[slot], period)) {
        ScalePrices(records, slot, remainder);
      }
      ++slot;
    }
    return records;
  }

  void CountOldTrades() {
    for (std::size_t i = 0; i < dayBars_.size(); ++i) oldTrades_[i] += dayBars_[i].open != 0;
  }

  // The daily records: the bars of the last days; a day without trade keeps only the percentage of
  // a factor that no later trade took over.
  std::vector<PriceRecord> DayRecords(const FramePlan& plan) const {
    std::vector<PriceRecord> records(kSlots);
    int slot = plan.firstSlot();
    auto add = [&](int day) {
      const PriceRecord& bar = dayBars_[day - firstDay_];
      records[slot++] = bar.open != 0 ? bar : PriceRecord{0, 0, 0, 0, 0, bar.adjustPct};
    };
    for (int entry : plan.kept) add(days_.oldDaily[entry]);
    for (const Period& period : plan.recomputed) add(period.lastDay);
    return records;
  }

  // Whether the old directory holds the period's bar with the same percentage.
  bool HeldBefore(std::size_t frame, const std::vector<PriceRecord>& oldRecords, const PriceRecord& bar,
                  const Period& period) const {
    const std::vector<int32_t>& oldDates = old_.dates[frame];
    int32_t key = PeriodKey(days_.dates[period.lastDay], kTimeFrames[frame]);
    for (int entry = 0; entry < static_cast<int>(oldDates.size()); ++entry) {
      if (PeriodKey(oldDates[entry], kTimeFrames[frame]) == key) {
        return OldRecord(oldRecords, oldDates, entry).adjustPct == bar.adjustPct;
      }
    }
    return false;
  }

  // The records of the old directory's file; none when no old record is kept.
  std::vector<PriceRecord> OldRecords(int16_t timeFrame, int code, bool needed) const {
    return needed ? ReadPriceRecords(oldDir_, timeFrame, code, store_) : std::vector<PriceRecord>();
  }

  // A count of 0 is kept as 0 where stocks were compared with a close before them; a bar without
  // any, such as the first of a history, stays empty.
  Status WriteCountSeries(int code, std::size_t frame, const std::vector<PriceRecord>& counted) {
    const FramePlan& plan = plans_[frame];
    std::size_t first = counted.size() - plan.recomputed.size();
    std::vector<PriceRecord> rebuilt(counted.begin() + static_cast<long>(first), counted.end());
    for (std::size_t i = 0; i < rebuilt.size(); ++i) {
      if (rebuilt[i].close == 0 && breadth_[frame].compared[first + i] > 0) KeepZeroCount(rebuilt[i]);
    }
    return WriteLater(kTimeFrames[frame], code,
                      FrameRecords(plan, OldRecords(kTimeFrames[frame], code, !plan.kept.empty()), rebuilt));
  }

  const std::string& oldDir_;
  const std::string& out_;
  Store& store_;  // of both directories
  const OldDirectory& old_;
  const QuoteSet& quotes_;
  const MergedDays& days_;
  bool indexFromFile_;
  const std::set<int>& uncounted_;  // funds: not among the rising and falling stocks
  BuildScope scope_;
  std::size_t frames_;
  BuildState& state_;
  StockIndex& index_;
  int composeFrom_ = 0;  // the first day of the index composed by this build
  int neededFrom_ = 0;   // the first day whose bars a daily market writes or adds to the index
  std::array<FramePlan, 3> plans_;
  std::array<BreadthCounts, 3> breadth_;
  int firstDay_ = 0;  // the merged day that dayBars_[0] holds
  std::vector<PriceRecord> dayBars_;
  std::vector<double> dayFactors_;
  std::vector<PriceRecord> unfoldedDays_;  // the days before any fold, when one was made
  std::vector<PriceJump> jumps_;
  std::vector<int> oldTrades_;  // by merged day: the stocks with a bar, counted when there is an old directory
  BackgroundWriter writer_;  // last: it finishes its writes before the rest goes
};

std::vector<int> AllStocks(const OldDirectory& old, const QuoteSet& quotes) {
  std::vector<int> codes = quotes.codes();
  codes.insert(codes.end(), old.stocks.begin(), old.stocks.end());
  codes.insert(codes.end(), old.funds.begin(), old.funds.end());
  std::sort(codes.begin(), codes.end());
  codes.erase(std::unique(codes.begin(), codes.end()), codes.end());
  return codes;
}

Status WriteTableAndNames(const std::string& out, Store& store, const std::vector<int>& stocks, const OldDirectory& old,
                          const std::map<int, std::string>& listed, const std::set<int>& leftOut) {
  std::vector<std::pair<int, std::string>> names = {
      {kCompositeCode, kCompositeName}, {kRisingCode, kRisingName}, {kFallingCode, kFallingName}};
  std::vector<float> table;
  for (int code : stocks) {
    auto name = listed.find(code);
    auto oldName = old.names.find(code);
    names.emplace_back(code, NormaliseName(name != listed.end()         ? name->second
                                           : oldName != old.names.end() ? oldName->second
                                                                        : std::string_view()));
    if (!leftOut.count(code)) table.push_back(static_cast<float>(code));
  }
  if (Status status = WriteStockTable(out, table, store); !status) return status;
  return WriteNameFiles(out, names, store);
}

void Summarize(const QuoteSet& quotes, const MergedDays& days, const std::vector<int>& stocks, ImportSummary& summary) {
  std::vector<int32_t> dates = quotes.dates();
  auto firstNew = std::lower_bound(dates.begin(), dates.end(), days.cutoff);
  summary.days = static_cast<int>(dates.end() - firstNew);
  summary.firstDate = summary.days > 0 ? *firstNew : 0;
  summary.lastDate = summary.days > 0 ? dates.back() : 0;
  summary.stocks = static_cast<int>(stocks.size());
  summary.skippedCodes = static_cast<int>(quotes.skippedCodes().size());
  summary.windowStart = days.cutoff == INT32_MIN ? 0 : days.cutoff;
  for (int day = 0; day < static_cast<int>(quotes.rowsOnDay().size()); ++day) {
    if (day < days.cutoffDay) {
      summary.oldRows += quotes.rowsOnDay()[day];
    } else {
      summary.splits += static_cast<int>(quotes.splitsOnDay()[day]);
    }
  }
}

Status RefusePartialDay(const PartialDay& day) {
  return Status::Fail(FormatDateSlashes(day.date) + ": この日の銘柄は " + std::to_string(day.stocks) + " しかなく、前後の日は " +
                      std::to_string(day.usual) + " 銘柄です (一部だけの日も取り込むには --allow-partial-days)");
}

// An import that brings no stock row on a day that the directory can still take changes nothing:
// a job that runs it is told so by its exit status.
Status CheckSomethingImported(const QuoteSet& quotes, const MergedDays& days) {
  if (quotes.rows() == 0) return Status::Fail("取り込む株価がありません: 株価ファイルにデータの行がありません");
  const std::vector<uint32_t>& rows = quotes.rowsOnDay();
  if (std::any_of(rows.begin() + days.cutoffDay, rows.end(), [](uint32_t count) { return count > 0; })) {
    return Status::Ok();
  }
  std::string message = "取り込む株価がありません: どの日も、データフォルダが変えられる最も古い日";
  if (days.cutoff != INT32_MAX) {
    message += " ";
    message += FormatDateSlashes(days.cutoff);
  }
  return Status::Fail(message + " より前です");
}

// The days of an index file are trading days: each one that the directory can still take has stock
// quotes, read now or held already; and each new day of the quotes has its index bar.
Status CheckIndexDays(const QuoteSet& quotes, const MergedDays& days, const OldDirectory& old,
                      const std::string& indexFile) {
  if (indexFile.empty()) return Status::Ok();
  std::vector<bool> held(1 << 16), indexed(1 << 16);
  for (int32_t date : old.dates[0]) held[DayNumber(date)] = true;
  const std::vector<uint32_t>& rows = quotes.rowsOnDay();
  for (const DayQuote& quote : quotes.indexRows()) {
    indexed[quote.day] = true;
    if (quote.day >= days.cutoffDay && rows[quote.day] == 0 && !held[quote.day]) {
      return Status::Fail(quotes.Where(quote.row) + " Date 列: この日の株価がありません: " +
                          FormatDateSlashes(quote.date()));
    }
  }
  for (std::size_t day = static_cast<std::size_t>(days.cutoffDay); day < rows.size(); ++day) {
    if (rows[day] > 0 && !held[day] && !indexed[day]) {
      int32_t date = DayQuote{.day = static_cast<uint16_t>(day)}.date();
      return Status::Fail(indexFile + ": 株価にある新しい日 " + FormatDateSlashes(date) + " の行がありません");
    }
  }
  return Status::Ok();
}

void SayWaiting(const ImportOptions& options, const std::string& line) {
  if (options.onWait) options.onWait(line);
}

// One import of a directory at a time: a second one waits for the first, or fails with `noWait`.
Status LockForImport(DirectoryLock& lock, const std::string& dir, const ImportOptions& options) {
  if (!lock.opened()) return Status::Fail(dir + ": ロックファイルを作成できません: " + DirectoryLockPath(dir));
  if (lock.LockWriter(false)) return Status::Ok();
  if (options.noWait) return Status::Fail(dir + ": 別の取り込みが実行中です");
  SayWaiting(options, dir + ": 別の取り込みが終わるのを待っています");
  return lock.LockWriter(true) ? Status::Ok() : Status::Fail(dir + ": ロックできません: " + DirectoryLockPath(dir));
}

// Waits until no search or other reader is in the directory; says so when that takes a second.
Status LockForExchange(DirectoryLock& lock, const std::string& dir, const ImportOptions& options) {
  using namespace std::chrono_literals;
  auto patience = std::chrono::steady_clock::now() + 1s;
  while (!lock.LockReplacing(false)) {
    if (std::chrono::steady_clock::now() >= patience) {
      SayWaiting(options, dir + ": 検索などの読み込みが終わるのを待っています");
      return lock.LockReplacing(true) ? Status::Ok() : Status::Fail(dir + ": ロックできません: " + DirectoryLockPath(dir));
    }
    std::this_thread::sleep_for(20ms);
  }
  return Status::Ok();
}

// A message about the files being written, in the words of the directory as the user named it:
// the folder that the new files are written to first is no concern of the user.
Status InUserTerms(const Status& status, const std::string& staging, const std::string& target,
                   const std::string& shown) {
  if (status) return status;
  std::string message = status.message();
  for (const std::string* internal : {&staging, &target}) {
    for (std::size_t at = 0; (at = message.find(*internal, at)) != std::string::npos; at += shown.size()) {
      message.replace(at, internal->size(), shown);
    }
  }
  return Status::Fail(message);
}

}  // namespace

Status ImportQuotes(const ImportOptions& options, ImportSummary& summary) {
  std::string dir = options.dataDir;
  if (dir.empty() || dir.back() != '/') dir += '/';
  summary.dataDir = dir;
  std::string target = ResolveDataDir(dir);
  if (Status status = CheckReplaceable(target, dir); !status) return status;
  DirectoryLock lock(target, true);
  if (Status status = LockForImport(lock, dir, options); !status) return status;
  DirectoryState state = InspectDataDirectory(target);
  if (Status status = CheckTarget(dir, state, options.force); !status) return status;

  QuoteSet quotes;
  Listing listing;
  if (Status status = ReadInputs(options, quotes, listing); !status) return status;
  OldDirectory old = state == DirectoryState::kImported ? ReadOldDirectory(target) : OldDirectory{};
  const std::set<int>& funds = listing.funds.empty() ? old.funds : listing.funds;
  const std::set<int> leftOut = options.includeFunds ? std::set<int>() : funds;
  MergedDays days = MergeDays(old, quotes.dates());
  if (Status status = CheckSomethingImported(quotes, days); !status) return status;
  if (Status status = CheckIndexDays(quotes, days, old, options.indexFile); !status) return status;
  std::vector<int> stocks = AllStocks(old, quotes);
  bool indexFromFile = !options.indexFile.empty() || old.indexFromFile;
  Summarize(quotes, days, stocks, summary);
  summary.fundsLeftOut = static_cast<int>(std::count_if(stocks.begin(), stocks.end(), [&](int code) { return leftOut.count(code) > 0; }));
  summary.indexFromStocks = !indexFromFile;

  StagingDirectory staging(target);
  auto writeAndSwitch = [&]() -> Status {
    if (Status status = staging.Create(); !status) return status;
    BuildState state;
    DirectoryBuilder builder(target, staging.path(), Disk(), old, quotes, days, indexFromFile, leftOut, state);
    builder.SummarizeLength(summary);
    if (Status status = builder.WriteCalendars(); !status) return status;
    for (int code : stocks) {
      if (Status status = builder.WriteStock(code); !status) return status;
    }
    summary.partialDays = builder.PartialDays();
    if (!summary.partialDays.empty() && !options.allowPartialDays) return RefusePartialDay(summary.partialDays.front());
    if (Status status = builder.WriteMarketSeries(); !status) return status;
    if (Status status = builder.Finish(); !status) return status;
    summary.priceJumps = builder.jumps();
    if (Status status = WriteTableAndNames(staging.path(), Disk(), stocks, old, listing.names, leftOut); !status) {
      return status;
    }
    std::string marker = std::string(indexFromFile ? kIndexFromFile : kIndexFromStocks) + "\n" + FundsLine(funds);
    if (!WriteWholeFile(staging.path() + kImportMarkerName, marker)) {
      return Status::Fail("ファイルを書き込めません (" + ErrorReason(errno) + "): " + staging.path() + kImportMarkerName);
    }
    if (Status status = LockForExchange(lock, dir, options); !status) return status;
    Status switched = staging.SwitchIn();
    lock.UnlockReading();  // readers need not wait while the old files are removed
    return switched;
  };
  return InUserTerms(writeAndSwitch(), staging.path(), target, dir);
}

struct QuoteHistory::Quotes {
  std::mutex building;  // one market built at a time: each takes what the one before leaves
  BuildState built;
  QuoteSet set;
  Listing listing;
  std::set<int> leftOut;  // funds, unless they are included
  std::vector<int32_t> dates;
  bool indexFromFile = false;
  bool allowPartialDays = false;
};

QuoteHistory::QuoteHistory() : quotes_(std::make_unique<Quotes>()) {}
QuoteHistory::~QuoteHistory() = default;

Status QuoteHistory::Read(const QuoteHistoryFiles& files) {
  ImportOptions options;
  options.quoteFiles = files.quoteFiles;
  options.namesFile = files.namesFile;
  options.indexFile = files.indexFile;
  if (Status status = ReadInputs(options, quotes_->set, quotes_->listing); !status) return status;
  quotes_->dates = quotes_->set.dates();
  quotes_->indexFromFile = !options.indexFile.empty();
  quotes_->allowPartialDays = files.allowPartialDays;
  if (!files.includeFunds) quotes_->leftOut = quotes_->listing.funds;
  return Status::Ok();
}

const std::vector<int32_t>& QuoteHistory::dates() const { return quotes_->dates; }

Status QuoteHistory::BuildDaily(std::size_t last, const std::string& dir, Store& store) const {
  std::lock_guard<std::mutex> building(quotes_->building);
  const std::vector<int32_t>& dates = quotes_->dates;
  OldDirectory none;
  MergedDays days = MergeDays(none, {dates.begin(), dates.begin() + static_cast<std::ptrdiff_t>(last) + 1});
  std::vector<int> stocks;
  for (int code : quotes_->set.codes()) {
    const QuoteRows& rows = quotes_->set.rowsOf(code);
    if (!rows.empty() && days.indexOfDay[(*rows.begin()).day] >= 0) stocks.push_back(code);
  }
  DirectoryBuilder builder(dir, dir, store, none, quotes_->set, days, quotes_->indexFromFile, quotes_->leftOut,
                           quotes_->built, BuildScope::kDailyMarket);
  if (Status status = builder.WriteCalendars(); !status) return status;
  for (int code : stocks) {
    if (Status status = builder.WriteStock(code); !status) return status;
  }
  std::vector<PartialDay> partialDays = builder.PartialDays();
  if (!partialDays.empty() && !quotes_->allowPartialDays) return RefusePartialDay(partialDays.front());
  if (Status status = builder.WriteMarketSeries(); !status) return status;
  if (Status status = builder.Finish(); !status) return status;
  return WriteTableAndNames(dir, store, stocks, none, quotes_->listing.names, quotes_->leftOut);
}

}  // namespace kestrova
