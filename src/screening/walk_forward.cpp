#include "screening/walk_forward.h"

#include <algorithm>
#include <array>
#include <optional>

#include "data/cp932.h"
#include "data/file_io.h"
#include "data/formats.h"
#include "data/memory_store.h"
#include "data/parallel_for.h"
#include "screening/study_tally.h"

namespace kestrova {

namespace {

// Days studied in one window: slots 101..299.
constexpr std::size_t kStudiedDays = kStudyLastSlot - kStudyFirstSlot + 1;
// The first day a window can study is its slot 101.
constexpr std::size_t kFirstStudiedDay = kStudyFirstSlot - 1;

using PooledTally = CourseTally<BinnedMedian>;
using PooledPhases = PhaseTallies<BinnedMedian>;

// The studied days of one stretch (a year, or the whole history) at the search's level; the judged
// stocks per phase, so that the years add up to the whole history.
class StretchPool {
 public:
  StretchPool() : passes_(BinnedMedian{}), baseline_(BinnedMedian{}) {}

  void AddDay(const StudyDay& day) {
    if (first_ == 0) first_ = day.date;
    last_ = day.date;
    ++days_[PhaseIndex(&day.phase)];
  }
  void AddJudged(MarketPhase phase, const CourseFigures& figures) { baseline_.Count(phase, figures); }
  void AddPass(const CourseFigures& figures) { passes_.Count(figures); }
  const PooledPhases& baseline() const { return baseline_; }
  HistoryFigures Figures() {
    baseline_.Aim();
    return {first_, last_, days_[0], days_[1], passes_.Summary(days_[0] + days_[1]), baseline_.AllDaysSummary(days_)};
  }

 private:
  int32_t first_ = 0, last_ = 0;
  std::array<int, 2> days_{};
  PooledTally passes_;
  PooledPhases baseline_;
};

// Every window's figures pooled per calendar year and over the whole history, the latter per phase
// and level.
class HistoryPool {
 public:
  // `levels` as the studies take them (StudiedLevels).
  explicit HistoryPool(const std::vector<float>& levels)
      : levels_(levels), passes_(levels.size(), PooledPhases(BinnedMedian{})), baseline_(BinnedMedian{}) {}

  void Add(const StudyResult& result) {
    for (const StudyDay& day : result.days) AddDay(day);
    int search = result.SearchLevelIndex();
    for (const StudyPass& pass : result.passes) {
      CourseFigures figures = FiguresOf(pass);
      std::size_t lowest = result.LowestLevelOf(pass);  // each level adds those below it at the end
      if (lowest < passes_.size()) passes_[lowest].Count(pass.phase, figures);
      if (result.PassesAt(pass, search)) YearOf(result.calendar.CalendarDate[pass.slot]).pool.AddPass(figures);
    }
  }

  void Finish(HistoryStudy& study) {
    study.levels = levels_;
    for (Year& year : years_) baseline_.Merge(year.pool.baseline());
    for (Year& year : years_) study.years.push_back({year.year, year.pool.Figures()});
    baseline_.Aim();
    study.baseline = baseline_.Summaries(days_);
    AddLevelsBelow(passes_, passes_.size() - 1);
    for (PooledPhases& level : passes_) {
      level.Aim();
      study.passes.push_back(level.Summaries(days_));
    }
    const StudySummary& all = study.baseline[PhaseIndex(nullptr)];
    study.whole = {study.windows.front().firstDate, study.windows.back().lastDate, days_[0], days_[1],
                   study.passes[static_cast<std::size_t>(study.SearchLevelIndex())][PhaseIndex(nullptr)], all};
  }

 private:
  struct Year {
    int year;
    StretchPool pool;
  };

  void AddDay(const StudyDay& day) {
    StretchPool& year = YearOf(day.date).pool;
    year.AddDay(day);
    ++days_[PhaseIndex(&day.phase)];
    for (const LaterCourse& course : day.judged) year.AddJudged(day.phase, FiguresOf(day.HasLater(), course, day.listedSlot));
  }

  // The windows come in the order of their days, so a new year is always the last.
  Year& YearOf(int32_t date) {
    int year = date / 10000;
    auto found = std::find_if(years_.rbegin(), years_.rend(), [year](const Year& y) { return y.year == year; });
    if (found != years_.rend()) return *found;
    return years_.emplace_back(Year{year, {}});
  }

  std::vector<float> levels_;
  std::vector<PooledPhases> passes_;
  PooledPhases baseline_;
  std::array<int, 2> days_{};
  std::vector<Year> years_;
};

HistoryFigures WindowFigures(const StudyResult& result) {
  std::array<int, 2> days = CountPhaseDays(result.days);
  return {result.days.front().date, result.days.back().date, days[0], days[1],
          result.Passes(result.SearchLevelIndex(), nullptr), result.Baseline(nullptr)};
}

// Studies a window's market, whose files lie at the top of its store (a data directory of ""), and
// pools its figures while its summaries are taken.
Status StudyWindow(const HistoryWindow& window, const Store& market, const std::vector<float>& levels,
                   HistoryPool& pool, std::vector<HistoryFigures>& figures) {
  Workspace ws;
  StudyResult result;
  StudyRun run;
  run.beside = [&pool](const StudyResult& judged) { pool.Add(judged); };
  run.allDaysAtSearchLevelOnly = true;  // all that a window's line shows
  if (Status status = RunStudy(ws, window.from, window.to, levels, result, run, market); !status) return status;
  figures.push_back(WindowFigures(result));
  return Status::Ok();
}

std::vector<std::string> FiguresRow(std::string label, const HistoryFigures& figures) {
  std::vector<std::string> row = {std::move(label),
                                  FormatDateSlashes(figures.firstDate),
                                  FormatDateSlashes(figures.lastDate),
                                  std::to_string(figures.bottomDays),
                                  std::to_string(figures.reboundDays),
                                  std::to_string(figures.passes.count),
                                  std::to_string(figures.baseline.count)};
  for (std::string& text : StudyEdgeTexts(figures.passes, figures.baseline)) row.push_back(std::move(text));
  return row;
}

std::vector<std::string> FiguresHeader(const char* label) {
  std::vector<std::string> header = {label, "最初の日", "最後の日", "底値圏日数", "技術的反発日数", "合格数", "市場全体数"};
  for (const std::string& figure : StudyFigureHeaders()) header.push_back(figure + "差");
  return header;
}

}  // namespace

std::vector<HistoryWindow> PlanHistoryWindows(std::size_t dayCount, std::size_t first, std::size_t last) {
  std::vector<HistoryWindow> windows;
  if (dayCount < kHistoryWindowDays) return windows;
  first = std::max(first, kFirstStudiedDay);
  last = std::min(last, dayCount - 2);
  for (std::size_t start = first; start <= last; start += kStudiedDays) {
    std::size_t end = std::min(start + kStudiedDays, dayCount - 1);  // in slot 300
    std::size_t inFirstSlot = end + 1 - kSlots;
    std::size_t lastStudied = std::min(last, start + kStudiedDays - 1);
    windows.push_back({end, static_cast<int>(start - inFirstSlot) + 1, static_cast<int>(lastStudied - inFirstSlot) + 1});
  }
  return windows;
}

int HistoryStudy::SearchLevelIndex() const {
  auto found = std::find(levels.begin(), levels.end(), kOversoldLevel);
  return static_cast<int>(found - levels.begin());
}

// Each window's market is built into a memory store of its own while the window before is studied
// from the other (part 1 builds, part 0 studies); the pool of the whole history is laid out while the
// first market is built.
Status RunHistoryStudy(const std::vector<HistoryWindow>& windows, const std::vector<float>& levels,
                       const HistoryMarketBuilder& buildMarket, HistoryStudy& study,
                       const std::function<void(std::size_t window)>& progress) {
  study = HistoryStudy{};
  if (windows.empty()) return Status::Fail("検証できる日がありません（300日以上の相場が必要です）");
  std::array<MemoryStore, 2> markets;
  std::array<Status, 2> built = {Status::Ok(), Status::Ok()};
  auto build = [&](std::size_t i) {
    markets[i % 2].Clear();
    built[i % 2] = buildMarket(windows[i].last, markets[i % 2]);
  };
  std::optional<HistoryPool> pool;
  if (progress) progress(0);
  ParallelFor(2, [&](std::size_t part) {
    if (part == 0) {
      pool.emplace(StudiedLevels(levels));
    } else {
      build(0);
    }
  });
  for (std::size_t i = 0; i < windows.size(); ++i) {
    if (!built[i % 2]) return built[i % 2];
    bool more = i + 1 < windows.size();
    Status studied = Status::Ok();
    ParallelFor(more ? 2 : 1, [&](std::size_t part) {
      if (part == 0) {
        studied = StudyWindow(windows[i], markets[i % 2], levels, *pool, study.windows);
      } else {
        build(i + 1);
      }
    });
    if (!studied) return studied;
    if (progress && more) progress(i + 1);
  }
  pool->Finish(study);
  return Status::Ok();
}

std::vector<std::vector<std::string>> HistoryWindowTable(const HistoryStudy& study) {
  std::vector<std::vector<std::string>> table = {FiguresHeader("窓")};
  for (std::size_t i = 0; i < study.windows.size(); ++i) table.push_back(FiguresRow(std::to_string(i + 1), study.windows[i]));
  table.push_back(FiguresRow("全期間", study.whole));
  return table;
}

std::vector<std::vector<std::string>> HistoryYearTable(const HistoryStudy& study) {
  std::vector<std::vector<std::string>> table = {FiguresHeader("年")};
  for (const HistoryYear& year : study.years) table.push_back(FiguresRow(std::to_string(year.year), year.figures));
  table.push_back(FiguresRow("全期間", study.whole));
  return table;
}

std::vector<std::vector<std::string>> HistorySummaryTable(const HistoryStudy& study, int levelIndex) {
  return PhaseSummaryTable(study.passes[static_cast<std::size_t>(levelIndex)], study.baseline);
}

std::string HistoryYearFilePath(const std::string& dataDir) { return dataDir + "KestrovaHistory.csv"; }

Status WriteHistoryYearFile(const std::string& dataDir, const HistoryStudy& study) {
  std::string text;
  for (const std::vector<std::string>& row : HistoryYearTable(study)) {
    for (std::size_t i = 0; i < row.size(); ++i) text += (i > 0 ? "," : "") + row[i];
    text += "\r\n";
  }
  std::string path = HistoryYearFilePath(dataDir);
  return ReplaceFile(path, EncodeCp932(text)) ? Status::Ok() : Status::Fail("ファイルを書き込めません: " + path);
}

std::vector<std::vector<std::string>> ReadHistoryYearFile(const std::string& dataDir) {
  std::vector<std::vector<std::string>> rows;
  std::string text = DecodeCp932(ReadWholeFile(HistoryYearFilePath(dataDir)).value_or(""));
  for (std::size_t start = 0; start < text.size();) {
    std::size_t end = std::min(text.find('\n', start), text.size());
    std::string line = text.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::vector<std::string>& row = rows.emplace_back();
    for (std::size_t from = 0;;) {
      std::size_t comma = line.find(',', from);
      row.push_back(line.substr(from, comma == std::string::npos ? std::string::npos : comma - from));
      if (comma == std::string::npos) break;
      from = comma + 1;
    }
    start = end + 1;
  }
  return rows;
}

}  // namespace kestrova
