#pragma once
// The walk-forward study: the signal study run on the daily market of successive past days. Each
// window of 300 trading days studies its days 102..239, so that every studied day has its 101 earlier
// bars and the 61 later ones of its later high inside the window, and the next window begins its studied days where the
// last one ended, so that the studied days tile the history; the figures are given per
// window, per calendar year and over the whole history (history_pool.h pools them, study_tables.h
// lays them out).

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "data/status.h"
#include "data/store.h"
#include "screening/day_edges.h"
#include "screening/sector_edges.h"
#include "screening/study.h"

namespace kestrova {

// The fewest trading days a history needs: one whole window.
constexpr std::size_t kHistoryWindowDays = kSlots;

struct HistoryWindow {
  std::size_t last = 0;                             // the index of the window's last day among the history's days
  int from = kStudyFirstSlot, to = kStudyLastSlot;  // the slots it studies
};

// The windows whose studied days tile the days first..last (indexes among `dayCount` days), as far
// as days can be studied and followed: from the 102nd day to the last with 61 days after it. Empty
// when the history holds fewer than 300 days or no such day.
std::vector<HistoryWindow> PlanHistoryWindows(std::size_t dayCount, std::size_t first, std::size_t last);
// The index of the last day of `dayCount` (at least 300) whose 61 later days the history holds.
std::size_t LastSettledDay(std::size_t dayCount);
// The days among first..last that could be judged but whose 61 later days the history does not yet
// hold (未確定): left out of the study.
std::size_t CountUnsettledDays(std::size_t dayCount, std::size_t first, std::size_t last);

// The figures of some studied days at the search's oversold level.
struct HistoryFigures {
  int32_t firstDate = 0, lastDate = 0;  // the first and last day studied
  int bottomDays = 0, reboundDays = 0;
  StudySummary passes, baseline;  // over all those days
};

struct HistoryYear {
  int year = 0;
  HistoryFigures figures;              // at the search's level
  std::vector<HistoryFigures> levels;  // at each level of HistoryStudy::levels
};

// The index of the search's own level among `levels`.
int IndexOfSearchLevel(const std::vector<float>& levels);

struct HistoryStudy {
  std::vector<float> levels;  // ascending; always holds the search's own level
  std::vector<HistoryFigures> windows;
  std::vector<HistoryYear> years;
  HistoryFigures whole;
  std::vector<PhaseSummaries> passes;  // per level, over the whole history per phase
  PhaseSummaries baseline;             // over the whole history per phase
  std::vector<DayMeans> days;          // every studied day's means at the search's level
  std::vector<SectorEdge> sectors;     // at the search's level, when the listing gives sectors

  int SearchLevelIndex() const;
  // The whole history's figures with the passes at level `levelIndex`.
  HistoryFigures WholeAt(int levelIndex) const;
};

// Builds into `market` the daily market of the window that ends on the day with index `last`, as the
// data directory "" of the store.
using HistoryMarketBuilder = std::function<Status(std::size_t last, Store& market)>;

// The listing the days are judged by, as StudyRun takes it: each day's sectors, and its funds left
// out when `leaveOutFunds`. The sectors are broken down when it gives any.
struct HistoryListing {
  const ListingHistory* listing = nullptr;
  bool leaveOutFunds = false;
};

// Builds each window's market in a memory store, studies it at the levels `levels` and the search's
// own, and pools the windows' figures. The next window's market is built on a thread of its own
// meanwhile, so `buildMarket` must allow that; `progress` is called on the caller's thread. A window's
// figures are exactly those of the study of its market; the years and the whole history take their
// medians to within the 0.01 that they show.
Status RunHistoryStudy(const std::vector<HistoryWindow>& windows, const std::vector<float>& levels,
                       const HistoryMarketBuilder& buildMarket, HistoryStudy& study,
                       const std::function<void(std::size_t window)>& progress = {},
                       const HistoryListing& listing = {});

}  // namespace kestrova
