#include "importing/directory_builder.h"

#include <algorithm>
#include <utility>

#include "data/stop_signals.h"
#include "importing/breadth_series.h"
#include "importing/frame_records.h"
#include "importing/listed_names.h"
#include "market/adjustment.h"
#include "market/codes.h"
#include "market/factor_folds.h"
#include "market/trading_calendar.h"

namespace kestrova {

namespace {

const std::map<int32_t, double> kNoFactors;
const std::map<int32_t, BarPrices> kNoPrices;

// Whether a percentage states the factor only nearly.
bool Unstated(double factor) { return FactorRemainder(factor, NearestAdjustPct(factor)) != 1; }

}  // namespace

DirectoryBuilder::DirectoryBuilder(const BuildSource& source, const std::string& out, Store& store, BuildState& state,
                                   BuildScope scope)
    : source_(source),
      out_(out),
      store_(store),
      scope_(scope),
      frames_(scope == BuildScope::kDirectory ? kTimeFrames.size() : 1),
      state_(state) {
  const MergedDays& days = source.days;
  for (std::size_t i = 0; i < frames_; ++i) plans_[i] = PlanFrame(kTimeFrames[i], days, source.old.dates[i]);
  std::size_t n = days.dates.size();
  state_.index.SumOver(n);
  std::size_t composed = std::max(static_cast<std::size_t>(days.firstChanged), state_.index.bars.size());
  composeFrom_ = source.indexFromFile ? static_cast<int>(n) : static_cast<int>(std::min(composed, n));
  const std::vector<Period>& daily = plans_[0].recomputed;
  neededFrom_ = std::min(daily.empty() ? static_cast<int>(n) : daily.front().firstDay, composeFrom_);
  oldTrades_.assign(n, 0);
}

Status DirectoryBuilder::Build(const std::vector<int>& stocks, bool allowPartialDays) {
  if (Status status = WriteCalendars(); !status) return status;
  for (int code : stocks) {
    if (StopRequested()) return Status::Fail("中断しました");
    if (Status status = WriteStock(code); !status) return status;
  }
  partialDays_ = PartialDays();
  if (!partialDays_.empty() && !allowPartialDays) return RefusePartialDay(partialDays_.front());
  if (Status status = WriteMarketSeries(); !status) return status;
  if (Status status = writer_.Finish(); !status) return status;
  return WriteTableAndNames(stocks);
}

Status DirectoryBuilder::WriteCalendars() const {
  for (std::size_t i = 0; i < frames_; ++i) {
    std::vector<float> stored(plans_[i].firstSlot(), 0.0f);
    for (int32_t date : plans_[i].slotDates) stored.push_back(StoredCalendarDate(date));
    if (Status status = WriteCalendar(out_, kTimeFrames[i], stored, store_); !status) return status;
  }
  return Status::Ok();
}

Status DirectoryBuilder::WriteStock(int code) {
  QuoteRows::const_iterator first;
  if (Status status = ReadRowsNeeded(code, first); !status) return status;
  const HeldFolds& held = source_.old.folds;
  auto factors = held.factors.find(code);
  auto prices = held.prices.find(code);
  CodeFolds oldFolds{factors == held.factors.end() ? kNoFactors : factors->second,
                     prices == held.prices.end() ? kNoPrices : prices->second, held.pricesRecorded};
  FillDayBars(source_.days, OldRecords(kDaily, code, source_.old.present), oldFolds, source_.quotes, first,
              rows_.cend(), day_);
  NoteFilledOpens(code);
  CarryFactorsPastNoTradeDays(day_.bars, day_.factors);
  if (scope_ == BuildScope::kDirectory) {
    FindPriceJumps(code, source_.days.dates, day_.bars, day_.factors, source_.days.firstChanged, jumps_);
  }
  if (!source_.indexFromFile) AddToComposite(day_.bars, day_.factors, day_.firstDay, composeFrom_, state_.index);
  std::vector<Fold> dayFolds = FoldDayFactors(day_.bars, day_.factors, day_.carried, day_.unfolded);
  if (scope_ == BuildScope::kDirectory) NoteHeldFolds(code, !dayFolds.empty());
  if (source_.old.present) CountOldTrades();
  for (std::size_t i = 0; i < frames_; ++i) {
    std::vector<PriceRecord> records = CodeRecords(code, i, dayFolds);
    const FramePlan& plan = plans_[i];
    float closeBefore = plan.kept.empty() && !plan.recomputed.empty()
                            ? LastCloseBefore(day_.bars, plan.recomputed.front().firstDay - day_.firstDay)
                            : 0;
    if (!source_.leftOut.count(code)) CountMoves(records, closeBefore, breadth_[i]);
    if (Status status = WriteLater(kTimeFrames[i], code, std::move(records)); !status) return status;
  }
  return Status::Ok();
}

// The days the quotes bring on which only part of the market traded, against the days around them:
// the stocks with a trade, from the quotes or on a day of the old directory. A day whose rows all
// lack prices is a day on which nothing traded.
std::vector<PartialDay> DirectoryBuilder::PartialDays() const {
  const MergedDays& days = source_.days;
  std::vector<int> stocks = oldTrades_;
  std::vector<bool> imported(days.dates.size());
  for (std::size_t i = 0; i < days.dates.size(); ++i) {
    uint16_t day = DayNumber(days.dates[i]);
    imported[i] = days.dates[i] >= days.cutoff && source_.quotes.rowsOnDay()[day] > 0;
    if (imported[i]) stocks[i] = static_cast<int>(source_.quotes.tradedOnDay()[day]);
  }
  return FindPartialDays(days.dates, stocks, imported);
}

Status DirectoryBuilder::WriteMarketSeries() {
  day_.firstDay = 0;
  const QuoteRows& rows = source_.quotes.indexRows();
  FillDayBars(source_.days, OldRecords(kDaily, kCompositeCode, source_.old.present), {kNoFactors, kNoPrices},
              source_.quotes, rows.begin(), rows.end(), day_);
  NoteFilledOpens(kCompositeCode);
  if (!source_.indexFromFile) ComposeIndex(composeFrom_, state_.index, day_.bars);
  for (std::size_t i = 0; i < frames_; ++i) {
    std::vector<PriceRecord> records = CodeRecords(kCompositeCode, i, {});
    if (Status status = WriteLater(kTimeFrames[i], kCompositeCode, std::move(records)); !status) return status;
  }
  for (std::size_t i = 0; i < frames_; ++i) {
    const BreadthCounts& breadth = breadth_[i];
    if (Status status = WriteCountSeries(kRisingCode, i, CountBars(breadth.rising, breadth.risingVolume)); !status) {
      return status;
    }
    if (Status status = WriteCountSeries(kFallingCode, i, CountBars(breadth.falling, breadth.fallingVolume)); !status) {
      return status;
    }
  }
  return Status::Ok();
}

Status DirectoryBuilder::WriteCountSeries(int code, std::size_t frame, const std::vector<PriceRecord>& counted) {
  const FramePlan& plan = plans_[frame];
  std::vector<PriceRecord> rebuilt = RebuiltCountBars(plan, counted, breadth_[frame].compared);
  return WriteLater(kTimeFrames[frame], code,
                    FrameRecords(plan, OldRecords(kTimeFrames[frame], code, !plan.kept.empty()), rebuilt));
}

Status DirectoryBuilder::WriteTableAndNames(const std::vector<int>& stocks) const {
  std::vector<std::pair<int, std::string>> names = {
      {kCompositeCode, kCompositeName}, {kRisingCode, kRisingName}, {kFallingCode, kFallingName}};
  std::vector<float> table;
  const std::map<int, std::string>& listed = source_.listedNames;
  const std::map<int, std::string>& oldNames = source_.old.names;
  for (int code : stocks) {
    auto name = listed.find(code);
    auto oldName = oldNames.find(code);
    names.emplace_back(code, NormaliseName(name != listed.end()        ? name->second
                                           : oldName != oldNames.end() ? oldName->second
                                                                       : std::string_view()));
    if (!source_.leftOut.count(code)) table.push_back(static_cast<float>(code));
  }
  if (Status status = WriteStockTable(out_, table, store_); !status) return status;
  return WriteNameFiles(out_, names, store_);
}

// Reads the stock's rows that the build needs, up to the first after the last merged day, and sets
// `first` to the first of them and day_.firstDay to the merged day that day_.bars[0] holds: every
// row of a directory; for a daily market, the last row with trade before the first day needed,
// whose close the next traded day is compared with, and every later row. The rows without trade
// between pass their factors on to the next traded day; earlier rows change nothing that the build
// writes. The reading starts from the row that the market before read from, when that is before the
// first day needed: no later trade is before it.
Status DirectoryBuilder::ReadRowsNeeded(int code, QuoteRows::const_iterator& first) {
  const MergedDays& days = source_.days;
  uint16_t last = days.dates.empty() ? kLastRowDay : DayNumber(days.dates.back());
  day_.firstDay = 0;
  if (scope_ == BuildScope::kDirectory) {
    Status status = source_.quotes.ReadRows(code, rows_, 0, last);
    first = rows_.cbegin();
    return status;
  }
  day_.firstDay = neededFrom_;
  uint16_t needed = DayNumber(days.dates[neededFrom_]);
  std::size_t& read = state_.firstRead[code];
  if (Status status = source_.quotes.ReadRows(code, rows_, read, last); !status) return status;
  if (read > 0 && (rows_.empty() || rows_.front().day >= needed)) {
    read = 0;
    if (Status status = source_.quotes.ReadRows(code, rows_, read, last); !status) return status;
  }
  std::size_t at = 0;
  for (std::size_t row = 0; row < rows_.size() && rows_[row].day < needed; ++row) {
    if (rows_[row].traded()) at = row;
  }
  read += at;
  first = rows_.cbegin() + static_cast<std::ptrdiff_t>(at);
  if (first != rows_.cend() && first->day < needed) day_.firstDay = days.indexOfDay[first->day];
  return Status::Ok();
}

// The days of the directory's code whose open the build filled in.
void DirectoryBuilder::NoteFilledOpens(int code) {
  if (scope_ != BuildScope::kDirectory) return;
  for (int day : day_.filledOpens) filledOpens_.push_back({code, source_.days.dates[day]});
}

// The records of a code in a time frame, from the bars of its days.
std::vector<PriceRecord> DirectoryBuilder::CodeRecords(int code, std::size_t frame,
                                                       const std::vector<Fold>& dayFolds) const {
  const FramePlan& plan = plans_[frame];
  if (frame == 0) return DayRecords(plan, source_.days, day_);
  return PeriodRecords(kTimeFrames[frame], plan, source_.days,
                       OldRecords(kTimeFrames[frame], code, source_.old.present), day_, dayFolds);
}

// Keeps, for the directory to hold, the factors of the code's days in the new daily window that
// their percentages state only nearly, and the prices before the folds of the days that carry one.
void DirectoryBuilder::NoteHeldFolds(int code, bool folded) {
  const std::vector<int32_t>& window = plans_[0].slotDates;
  for (std::size_t i = 0; i < day_.bars.size(); ++i) {
    int32_t date = source_.days.dates[i];
    if (window.empty() || date < window.front()) continue;
    if (Unstated(day_.factors[i])) folds_.factors[code][date] = day_.factors[i];
    if (!folded) continue;
    const PriceRecord &before = day_.unfolded[i], &after = day_.bars[i];
    if (before.open != after.open || before.high != after.high || before.low != after.low ||
        before.close != after.close) {
      folds_.prices[code][date] = {before.open, before.high, before.low, before.close};
    }
  }
}

void DirectoryBuilder::CountOldTrades() {
  for (std::size_t i = 0; i < day_.bars.size(); ++i) oldTrades_[i] += day_.bars[i].open != 0;
}

// The records of the old directory's file; none when no old record is kept.
std::vector<PriceRecord> DirectoryBuilder::OldRecords(int16_t timeFrame, int code, bool needed) const {
  return needed ? ReadPriceRecords(source_.oldDir, timeFrame, code, store_) : std::vector<PriceRecord>();
}

// Hands a price file to the writer's thread; the writer's failure once one write has failed. A
// store that writes best at once (a memory store) is written here: there is no work of the kernel to
// go on beside, and handing the file over would cost more than writing it.
Status DirectoryBuilder::WriteLater(int16_t timeFrame, int code, std::vector<PriceRecord> records) {
  if (store_.WritesAtOnce()) return WritePriceFile(out_, timeFrame, code, records, store_);
  auto write = [&out = out_, &store = store_, timeFrame, code, records = std::move(records)] {
    return WritePriceFile(out, timeFrame, code, records, store);
  };
  return writer_.Post(std::move(write)) ? Status::Ok() : writer_.Finish();
}

}  // namespace kestrova
