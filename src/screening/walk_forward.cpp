#include "screening/walk_forward.h"

#include <algorithm>
#include <array>
#include <memory>
#include <optional>

#include "data/memory_store.h"
#include "data/parallel_for.h"
#include "screening/history_pool.h"
#include "screening/study_tally.h"

namespace kestrova {

namespace {

// A window studies the slots from the first on which a stock listed before it has 101 earlier bars to
// the last that has a whole horizon of later bars inside it: every day is judged and followed as it
// would be in any window that holds it.
constexpr int kWindowFirstSlot = kStudyFirstSlot + 1;
constexpr int kWindowLastSlot = kSlots - kLaterHighBars;
constexpr std::size_t kStudiedDays = kWindowLastSlot - kWindowFirstSlot + 1;
constexpr std::size_t kFirstStudiedDay = kWindowFirstSlot - 1;

HistoryFigures WindowFigures(const StudyResult& result) {
  std::array<int, 2> days = CountPhaseDays(result.days);
  return {result.days.front().date,
          result.days.back().date,
          days[0],
          days[1],
          result.Passes(result.SearchLevelIndex(), nullptr),
          result.Baseline(nullptr)};
}

// Studies a window's market, whose files lie at the top of its store (a data directory of ""), with
// its lists in `memory`, and pools its figures while its summaries are taken.
Status StudyWindow(const HistoryWindow& window, const Store& market, const std::vector<float>& levels,
                   const std::shared_ptr<StudyMemory>& memory, const HistoryListing& listing, HistoryPool& pool,
                   std::vector<HistoryFigures>& figures) {
  Workspace ws;
  StudyResult result;
  StudyRun run;
  run.listing = listing.listing;
  run.leaveOutFunds = listing.leaveOutFunds;
  run.beside = [&pool](const StudyResult& judged) { pool.Add(judged); };
  run.allDaysAtSearchLevelOnly = true;  // all that a window's line shows
  run.memory = memory;
  if (Status status = RunStudy(ws, window.from, window.to, levels, result, run, market); !status) return status;
  figures.push_back(WindowFigures(result));
  return Status::Ok();
}

}  // namespace

std::vector<HistoryWindow> PlanHistoryWindows(std::size_t dayCount, std::size_t first, std::size_t last) {
  std::vector<HistoryWindow> windows;
  if (dayCount < kHistoryWindowDays) return windows;
  first = std::max(first, kFirstStudiedDay);
  last = std::min(last, LastSettledDay(dayCount));
  for (std::size_t start = first; start <= last; start += kStudiedDays) {
    std::size_t lastStudied = std::min(last, start + kStudiedDays - 1);
    std::size_t end = std::min(lastStudied + kLaterHighBars, dayCount - 1);  // in slot 300
    std::size_t inFirstSlot = end + 1 - kSlots;
    windows.push_back(
        {end, static_cast<int>(start - inFirstSlot) + 1, static_cast<int>(lastStudied - inFirstSlot) + 1});
  }
  return windows;
}

std::size_t LastSettledDay(std::size_t dayCount) { return dayCount - 1 - kLaterHighBars; }

std::size_t CountUnsettledDays(std::size_t dayCount, std::size_t first, std::size_t last) {
  if (dayCount < kHistoryWindowDays) return 0;
  first = std::max({first, kFirstStudiedDay, LastSettledDay(dayCount) + 1});
  return last >= first ? last - first + 1 : 0;
}

int IndexOfSearchLevel(const std::vector<float>& levels) {
  return static_cast<int>(std::find(levels.begin(), levels.end(), kOversoldLevel) - levels.begin());
}

int HistoryStudy::SearchLevelIndex() const { return IndexOfSearchLevel(levels); }

HistoryFigures HistoryStudy::WholeAt(int levelIndex) const {
  HistoryFigures figures = whole;
  figures.passes = passes[static_cast<std::size_t>(levelIndex)][PhaseIndex(nullptr)];
  return figures;
}

// Each window's market is built into a memory store of its own while the window before is studied
// from the other (part 1 builds, part 0 studies); the pool of the whole history is laid out while the
// first market is built.
Status RunHistoryStudy(const std::vector<HistoryWindow>& windows, const std::vector<float>& levels,
                       const HistoryMarketBuilder& buildMarket, HistoryStudy& study,
                       const std::function<void(std::size_t window)>& progress, const HistoryListing& listing) {
  study = HistoryStudy{};
  if (windows.empty()) return Status::Fail("検証できる日がありません（300日以上の相場が必要です）");
  std::array<MemoryStore, 2> markets;
  std::array<Status, 2> built = {Status::Ok(), Status::Ok()};
  auto build = [&](std::size_t i) {
    markets[i % 2].Clear();
    built[i % 2] = buildMarket(windows[i].last, markets[i % 2]);
  };
  std::optional<HistoryPool> pool;
  auto memory = std::make_shared<StudyMemory>();  // each window's lists take the room the last one gave back
  if (progress) progress(0);
  ParallelFor(2, [&](std::size_t part) {
    if (part == 0) {
      pool.emplace(StudiedLevels(levels), listing.listing && listing.listing->hasSectors());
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
        studied = StudyWindow(windows[i], markets[i % 2], levels, memory, listing, *pool, study.windows);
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

}  // namespace kestrova
