#pragma once
// The study's and the walk-forward's figures as text tables, as the 検証 window, the printout and
// kestrova-cli study show them: a header row, then rows of cell texts.

#include <array>
#include <string>
#include <vector>

#include "data/calendar.h"
#include "market/listing_history.h"
#include "screening/day_edges.h"
#include "screening/market_phase.h"
#include "screening/result_list.h"
#include "screening/sector_edges.h"
#include "screening/study.h"
#include "screening/walk_forward.h"

namespace kestrova {

// A difference with its sign and `decimals` decimals; one that rounds to zero reads "0.0" (or "0.00").
std::string Signed(double value, int decimals);

// "底値圏" or "技術的反発".
const char* PhaseName(MarketPhase phase);

// The headers of a summary's figures after its counts, and the figures as the summary table shows
// them: shares with one decimal, changes with two. `withNearHigh` adds, after the later high's, the
// shares reaching +5 % and +10 % within kNearHighBars bars and the median gain to the high within them,
// as the walk-forward's windows and years show them.
std::vector<std::string> StudyFigureHeaders(bool withNearHigh = false);
std::vector<std::string> StudyFigureTexts(const StudySummary& summary);
// The passes' figures minus the market's (shares in percentage points), signed; "0.0" where the
// difference rounds to zero.
std::vector<std::string> StudyEdgeTexts(const StudySummary& passes, const StudySummary& base,
                                        bool withNearHigh = false);

// The summary at level `levelIndex` as texts: a header row, then per phase and over all days a row of
// the passes, a row of the market baseline and a row of the edge (passes minus baseline, the shares
// in percentage points). Shares with one decimal, the median gain with two.
std::vector<std::vector<std::string>> StudySummaryTable(const StudyResult& result, int levelIndex);
// The same table from the figures of the passes and of the market per phase.
std::vector<std::vector<std::string>> PhaseSummaryTable(const PhaseSummaries& passes, const PhaseSummaries& baseline);

// The rows that kestrova-cli study --format csv adds, each with a header row first:
// one row per studied day: slot, date, phase, judged stocks, the baseline's success share and median
// gain, and the baseline's later closes and lowest low;
std::vector<std::vector<std::string>> StudyBaselineDayRows(const StudyResult& result);
// one row per pass at the search's own level, by day: its day, its result list row without the
// number (the name in double quotes), its later closes, lowest low and near high, and 未確定 where
// the bars of its later high run past the calendar's end (the walk-forward would not count it yet).
std::vector<std::vector<std::string>> StudyPassRows(const StudyResult& result);

// The eight cell texts that the result list of the pass's day shows for it; the name is the pass's
// own, which DayPasses gives it.
ResultRow StudyPassRow(const StudyPass& pass, const Calendar& calendar);
// The pass's close after each horizon, its lowest low up to the later high and its high within
// kNearHighBars bars, as changes from the day's close in percent with two decimals; empty where the
// pass has no bar after the day.
std::vector<std::string> StudyPassMoveTexts(const StudyPass& pass);

// The edge of each sector's passes (SectorEdges) after each horizon, against the market and against
// the sector's own stocks: a header row, then per sector and horizon its code and name as `listing`
// gives them, its passes and the days with any, the means of the passes, of the market and of the
// sector, both mean daily edges with their 95 % intervals, the days behind them, the days left
// 未確定, the years with an edge and those in which it was positive against the market.
std::vector<std::vector<std::string>> SectorEdgeTable(const std::vector<SectorEdge>& sectors,
                                                      const ListingHistory& listing);

// The label of the whole history's row after the windows or the years.
constexpr const char* kWholeHistoryRow = "全期間";

// The table of windows (then of years): a header row, then per window its first and last day, phase
// days, passes, market and the edge on every figure.
std::vector<std::vector<std::string>> HistoryWindowTable(const HistoryStudy& study);
std::vector<std::vector<std::string>> HistoryYearTable(const HistoryStudy& study);
// The table of years at every level of the sweep, as the year file keeps it: "水準" before each row,
// a level's years and its whole history together, the levels in ascending order.
std::vector<std::vector<std::string>> HistoryYearLevelsTable(const HistoryStudy& study);
// The whole history at level `levelIndex` as StudySummaryTable lays out one study.
std::vector<std::vector<std::string>> HistorySummaryTable(const HistoryStudy& study, int levelIndex);

// The edge of the passes day by day, over all days and per phase, per measure (the close after each
// horizon against the market and against the index named `indexName`, the near high and the shares
// reaching +5 % and +10 % within it against the market): the means of the passes and of what they are measured against,
// the mean of the daily edges with its 95 % interval, the days behind it, the days left 未確定, the
// years with an edge and those in which it was positive.
std::vector<std::vector<std::string>> EdgeTable(const std::vector<DayMeans>& days, const std::string& indexName);
// "20日後の差 +0.44 % (95 %: +0.10〜+0.78), 7 年中 5 年でプラス" for the horizon of `bars` bars; `against`
// names what the passes are measured against, when it is not the market ("TOPIXに対する").
std::string EdgeVerdict(const EdgeEstimate& estimate, int bars, const std::string& against = "");
// The index 1004 where it may not have come from an index file.
inline constexpr const char* kComposedIndexName = "指数1004";
// The verdicts on the 20-day edge of `days`: against the market, then against the index `indexName`.
std::array<std::string, 2> EdgeVerdicts(const std::vector<DayMeans>& days, const std::string& indexName);

}  // namespace kestrova
