#include "data/bar_series.h"

#include <cmath>
#include <cstring>
#include <vector>

#include "data/file_io.h"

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
  return code >= 1 && code <= 9999 && code == std::floor(code) ? static_cast<int>(code) : 0;
}

void ReadRecords(const std::string& path, LoadTarget t) {
  std::string bytes = ReadFileRange(path, 0, kSlots * kPriceRecordSize).value_or(std::string());
  for (int slot = 1; slot <= kSlots; ++slot) {
    std::size_t offset = (slot - 1) * kPriceRecordSize;
    if (offset + kPriceRecordSize > bytes.size()) {
      t.open[slot] = t.high[slot] = t.low[slot] = t.close[slot] = 0;
      t.volume[slot] = 0;
      t.pct[slot] = 0;
      continue;
    }
    const char* record = bytes.data() + offset;
    t.open[slot] = ReadLittleEndian<float>(record);
    t.high[slot] = ReadLittleEndian<float>(record + 4);
    t.low[slot] = ReadLittleEndian<float>(record + 8);
    t.close[slot] = ReadLittleEndian<float>(record + 12);
    t.volume[slot] = RoundToTenth(ReadLittleEndian<double>(record + 16));
    t.pct[slot] = ReadLittleEndian<int16_t>(record + 24);
  }
}

// Volumes of 0 up to the last bar become 1; an empty bar takes the prices of the bar before it.
void RepairBars(LoadTarget t, int lastBar) {
  for (int slot = 1; slot <= lastBar; ++slot) {
    if (t.volume[slot] == 0) t.volume[slot] = 1;
  }
  for (int slot = 2; slot <= lastBar; ++slot) {
    if (t.open[slot] != 0) continue;
    t.open[slot] = t.open[slot - 1];
    t.high[slot] = t.high[slot - 1];
    t.low[slot] = t.low[slot - 1];
    t.close[slot] = t.close[slot - 1];
  }
}

void LoadInto(const std::string& dataDir, int16_t timeFrame, float code, LoadTarget t, BarSeries& bars) {
  int whole = WholeCode(code);
  ReadRecords(whole != 0 ? PriceFilePath(dataDir, timeFrame, whole) : std::string(), t);
  for (int slot = kSlots; slot >= 1; --slot) {
    if (t.open[slot] != 0 && t.high[slot] != 0) {
      bars.LastBar = static_cast<float>(slot);
      break;
    }
  }
  RepairBars(t, static_cast<int>(bars.LastBar));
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

double RoundToTenth(double volume) { return RoundToWhole(volume * 10.0) / 10.0; }

int CodeGroup(int code) { return code % 1000 == 0 ? code / 1000 - 1 : code / 1000; }

std::string PriceFilePath(const std::string& dataDir, int16_t timeFrame, int code) {
  const char* letter = timeFrame == kWeekly ? "w" : timeFrame == kMonthly ? "m" : "d";
  return dataDir + letter + "/" + std::to_string(CodeGroup(code)) + "/" + letter + std::to_string(code);
}

void LoadBarSeries(const std::string& dataDir, int16_t timeFrame, BarSeries& bars) {
  LoadInto(dataDir, timeFrame, bars.CurrentCode,
           {bars.OpenRaw, bars.HighRaw, bars.LowRaw, bars.CloseRaw, bars.Volume, bars.AdjustPct}, bars);
}

void LoadSeriesInto(const std::string& dataDir, int16_t timeFrame, float code, PriceArrays& out,
                    BarSeries& bars) {
  LoadInto(dataDir, timeFrame, code, {out.Open, out.High, out.Low, out.Close, out.Volume, out.AdjustPct},
           bars);
}

void AdjustBarSeries(BarSeries& bars) {
  bars.AdjOpen = bars.OpenRaw;
  bars.AdjHigh = bars.HighRaw;
  bars.AdjLow = bars.LowRaw;
  bars.AdjClose = bars.CloseRaw;
  int lastBar = static_cast<int>(bars.LastBar);
  for (int k = lastBar; k >= 1; --k) {
    double factor = 1.0 + bars.AdjustPct[k] / 100.0;
    if (bars.AdjustPct[k] == 0 || !(factor > 0)) continue;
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
