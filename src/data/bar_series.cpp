#include "data/bar_series.h"

#include <cmath>
#include <cstring>
#include <vector>

#include "data/codes.h"

namespace kestrova {

namespace {

// References to the six arrays that a load fills, whether they belong to BarSeries or to a caller.
struct LoadTarget {
  Series& open;
  Series& high;
  Series& low;
  Series& close;
  VolumeSeries& volume;
  PctSeries& pct;
};

template <typename T>
T ReadLittleEndian(const char* p) {
  T value;
  std::memcpy(&value, p, sizeof value);
  return value;
}

// The whole-number code a float code names, or 0 when it names none.
int WholeCode(float code) {
  return code >= 1 && code <= kMaxCode && code == std::floor(code) ? static_cast<int>(code) : 0;
}

// Slots without a record in the file read as empty bars.
void ReadRecords(const std::string& path, const Store& store, LoadTarget t) {
  std::string bytes = store.ReadRange(path, 0, kSlots * kPriceRecordSize).value_or(std::string());
  const int records = static_cast<int>(bytes.size() / kPriceRecordSize);
  for (int slot = 1; slot <= records; ++slot) {
    const char* record = bytes.data() + (slot - 1) * kPriceRecordSize;
    t.open[slot] = ReadLittleEndian<float>(record);
    t.high[slot] = ReadLittleEndian<float>(record + 4);
    t.low[slot] = ReadLittleEndian<float>(record + 8);
    t.close[slot] = ReadLittleEndian<float>(record + 12);
    t.volume[slot] = RoundToTenth(ReadLittleEndian<double>(record + 16));
    t.pct[slot] = ReadLittleEndian<int16_t>(record + 24);
  }
  for (int slot = records + 1; slot <= kSlots; ++slot) {
    t.open[slot] = t.high[slot] = t.low[slot] = t.close[slot] = 0;
    t.volume[slot] = 0;
    t.pct[slot] = 0;
  }
}

// Volumes of 0 up to the last bar become 1; an empty bar takes the prices of the bar before it and is
// marked in `empty`.
void RepairBars(LoadTarget t, int lastBar, std::bitset<kSlots + 1>& empty) {
  empty.reset();
  for (int slot = 1; slot <= lastBar; ++slot) {
    if (t.volume[slot] == 0) t.volume[slot] = 1;
    if (t.open[slot] != 0) continue;
    empty.set(static_cast<std::size_t>(slot));
    if (slot == 1) continue;
    t.open[slot] = t.open[slot - 1];
    t.high[slot] = t.high[slot - 1];
    t.low[slot] = t.low[slot - 1];
    t.close[slot] = t.close[slot - 1];
  }
}

void LoadInto(const std::string& dataDir, int16_t timeFrame, float code, const Store& store, LoadTarget t,
              BarSeries& bars) {
  int whole = WholeCode(code);
  ReadRecords(whole != 0 ? PriceFilePath(dataDir, timeFrame, whole) : std::string(), store, t);
  for (int slot = kSlots; slot >= 1; --slot) {
    if (t.open[slot] != 0 && t.high[slot] != 0) {
      bars.LastBar = static_cast<float>(slot);
      break;
    }
  }
  RepairBars(t, static_cast<int>(bars.LastBar), bars.Empty);
  int firstBar = 1;
  while (firstBar <= kSlots && t.close[firstBar] == 0) ++firstBar;
  bars.FirstBar = static_cast<float>(firstBar);
}

}  // namespace

// x rounded to the nearest whole number, halves to even, as std::nearbyint rounds in the default mode.
// Adding and taking away 2^52 leaves no fraction below it; larger values already are whole. This
// stays inline where nearbyint is a library call, and a load rounds 300 volumes.
double RoundToWhole(double x) {
  constexpr double kNoFraction = 4503599627370496.0;  // 2^52
  if (!(std::fabs(x) < kNoFraction)) return x;
  double whole = std::fabs(x) + kNoFraction - kNoFraction;
  return std::copysign(whole, x);
}

// A whole volume below 2^49 is its own tenth (ten times it is exact, and so is the division back),
// and a volume is a whole number of shares: only the others pay for the division.
double RoundToTenth(double volume) {
  constexpr double kExactTimesTen = 562949953421312.0;  // 2^49
  if (std::fabs(volume) < kExactTimesTen && static_cast<double>(static_cast<int64_t>(volume)) == volume) {
    return volume;
  }
  return RoundToWhole(volume * 10.0) / 10.0;
}

int CodeGroup(int code) { return code % 1000 == 0 ? code / 1000 - 1 : code / 1000; }

std::string PriceFilePath(const std::string& dataDir, int16_t timeFrame, int code) {
  const char* letter = timeFrame == kWeekly ? "w" : timeFrame == kMonthly ? "m" : "d";
  return dataDir + letter + "/" + std::to_string(CodeGroup(code)) + "/" + letter + std::to_string(code);
}

void LoadBarSeries(const std::string& dataDir, int16_t timeFrame, BarSeries& bars, const Store& store) {
  LoadInto(dataDir, timeFrame, bars.CurrentCode, store,
           {bars.OpenRaw, bars.HighRaw, bars.LowRaw, bars.CloseRaw, bars.Volume, bars.AdjustPct}, bars);
}

void LoadSeriesInto(const std::string& dataDir, int16_t timeFrame, float code, PriceArrays& out, BarSeries& bars,
                    const Store& store) {
  LoadInto(dataDir, timeFrame, code, store, {out.Open, out.High, out.Low, out.Close, out.Volume, out.AdjustPct}, bars);
}

void AdjustBarSeries(BarSeries& bars) {
  bars.AdjOpen = bars.OpenRaw;
  bars.AdjHigh = bars.HighRaw;
  bars.AdjLow = bars.LowRaw;
  bars.AdjClose = bars.CloseRaw;
  int lastBar = static_cast<int>(bars.LastBar);
  // Most series carry no percentage at all; one pass that needs no branch tells.
  int16_t anyPct = 0;
  for (int k = 1; k <= lastBar; ++k) anyPct |= bars.AdjustPct[k];
  if (anyPct == 0) return;
  for (int k = lastBar; k >= 1; --k) {
    if (bars.AdjustPct[k] == 0) continue;
    double factor = 1.0 + bars.AdjustPct[k] / 100.0;
    if (!(factor > 0)) continue;
    double scale = 1.0 / factor;
    for (int i = k - 1; i >= 1; --i) {
      bars.AdjOpen[i] = static_cast<float>(bars.AdjOpen[i] * scale);
      bars.AdjHigh[i] = static_cast<float>(bars.AdjHigh[i] * scale);
      bars.AdjLow[i] = static_cast<float>(bars.AdjLow[i] * scale);
      bars.AdjClose[i] = static_cast<float>(bars.AdjClose[i] * scale);
    }
  }
}

}  // namespace kestrova
