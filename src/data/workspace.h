#pragma once
// The process-wide state of the screener, owned once by the program and created fresh by tests.
// Nothing here is cleared as a whole: every computation writes the slots it covers and the other
// slots keep what an earlier computation left there.

#include <array>
#include <bitset>
#include <cstdint>
#include <string>

namespace kestrova {

constexpr int kSlots = 300;

using Series = std::array<float, kSlots + 1>;  // slot 0 unused; slots 1..300
using VolumeSeries = std::array<double, kSlots + 1>;
using PctSeries = std::array<int16_t, kSlots + 1>;

enum TimeFrameCode : int16_t { kDaily = 1, kWeekly = 2, kMonthly = 3 };

struct Calendar {
  Series CalendarRaw{};                            // yymmdd as stored
  std::array<int32_t, kSlots + 1> CalendarDate{};  // yyyymmdd
};

struct BarSeries {
  float CurrentCode = 0;
  Series OpenRaw{}, HighRaw{}, LowRaw{}, CloseRaw{};
  VolumeSeries Volume{};
  PctSeries AdjustPct{};
  Series AdjOpen{}, AdjHigh{}, AdjLow{}, AdjClose{};
  float LastBar = 0;   // highest slot with open and high non-zero; also set by LoadSeriesInto
  float FirstBar = 0;  // lowest slot with a non-zero close; 301 when none
  // The slots up to LastBar whose bar the file left empty (a day without trade), which the load
  // fills with the bar before; also set by LoadSeriesInto.
  std::bitset<kSlots + 1> Empty;
};

struct IndicatorSeries {
  Series CostShort{}, CostMid{}, CostLong{};
  Series RawElasticShort{}, RawElasticMid{}, RawElasticLong{};
  Series ElasticShort{}, ElasticMid{}, ElasticLong{};
  Series MShort{}, MMid{};
};

struct StateCodes {
  Series CrossRawElasticShort{};
  Series DirElasticShort{}, DirElasticMid{}, DirElasticLong{};
  Series DirMShort{}, DirMMid{};
  Series CrossCostShortMid{};
  Series BarsSinceDeadCross{};
  Series CandleDir{}, DirAdjHigh{}, DirAdjLow{};
  Series CrossElasticShortMid{}, CrossElasticMidLong{}, CrossElasticShortLong{};
};

struct Workspace {
  std::string DataDir;
  int16_t TimeFrame = kDaily;
  Calendar calendar;
  BarSeries bars;
  IndicatorSeries indicators;
  StateCodes codes;
  Series BreadthRatio{};
  Series BarsSinceHigh60{};
  float CursorX = 0;
  int32_t ResultSearchDate = 0;
  int16_t ResultSearchSlot = -1;
};

}  // namespace kestrova
