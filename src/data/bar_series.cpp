#include "data/bar_series.h"

#include <cmath>
#include <cstring>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

// Whether a load keeps a stored volume as it is: a whole number below 2^49, of which ten times is
// exact, and so is the division back. Volumes are whole numbers of shares: others are rare.
bool IsKeptVolume(double volume) {
  constexpr double kExactTimesTen = 562949953421312.0;  // 2^49
  return std::fabs(volume) < kExactTimesTen && static_cast<double>(static_cast<int64_t>(volume)) == volume;
}

// Copies the fields of the records of slots 1.. into the arrays four records at a time where the
// processor has vector instructions: a record's four prices are one load, and four records' opens
// (highs, lows, closes) one store; the volumes are tested two at a time (IsKeptVolume: adding and
// taking away 2^52 leaves a number below it whole). Returns the first slot not taken; `kept` turns
// false when a volume taken is not kept as it is.
int TakeFourAtATime([[maybe_unused]] const char* bytes, [[maybe_unused]] int records, [[maybe_unused]] LoadTarget t,
                    [[maybe_unused]] bool& kept) {
  int slot = 1;
#if defined(__SSE2__)
  const __m128d noFraction = _mm_set1_pd(4503599627370496.0), exactTimesTen = _mm_set1_pd(562949953421312.0);
  const __m128d size = _mm_castsi128_pd(_mm_set1_epi64x(0x7fffffffffffffff));
  __m128d allKept = _mm_castsi128_pd(_mm_set1_epi64x(-1));
  for (; slot + 3 <= records; slot += 4) {
    const char* record = bytes + (slot - 1) * kPriceRecordSize;
    __m128 first = _mm_loadu_ps(reinterpret_cast<const float*>(record));
    __m128 second = _mm_loadu_ps(reinterpret_cast<const float*>(record + kPriceRecordSize));
    __m128 third = _mm_loadu_ps(reinterpret_cast<const float*>(record + 2 * kPriceRecordSize));
    __m128 fourth = _mm_loadu_ps(reinterpret_cast<const float*>(record + 3 * kPriceRecordSize));
    _MM_TRANSPOSE4_PS(first, second, third, fourth);
    _mm_storeu_ps(&t.open[slot], first);
    _mm_storeu_ps(&t.high[slot], second);
    _mm_storeu_ps(&t.low[slot], third);
    _mm_storeu_ps(&t.close[slot], fourth);
    for (int pair = 0; pair < 4; pair += 2) {
      const char* volumes = record + pair * kPriceRecordSize + 16;
      auto volume = _mm_loadh_pd(_mm_loadl_pd(_mm_setzero_pd(), reinterpret_cast<const double*>(volumes)),
                                 reinterpret_cast<const double*>(volumes + kPriceRecordSize));
      _mm_storeu_pd(&t.volume[slot + pair], volume);
      __m128d magnitude = _mm_and_pd(volume, size);
      __m128d whole = _mm_sub_pd(_mm_add_pd(magnitude, noFraction), noFraction);
      allKept = _mm_and_pd(allKept, _mm_and_pd(_mm_cmplt_pd(magnitude, exactTimesTen), _mm_cmpeq_pd(whole, magnitude)));
    }
    for (int k = 0; k < 4; ++k) t.pct[slot + k] = ReadLittleEndian<int16_t>(record + k * kPriceRecordSize + 24);
  }
  kept = _mm_movemask_pd(allKept) == 3;
#endif
  return slot;
}

// Slots without a record in the file read as empty bars. The records are read straight into a buffer
// of their own and taken apart field by field; the volumes are rounded only when one needs it.
void ReadRecords(const std::string& path, const Store& store, LoadTarget t) {
  char bytes[kSlots * kPriceRecordSize];
  const int records =
      static_cast<int>(store.ReadRangeInto(path, 0, bytes, sizeof bytes).value_or(0) / kPriceRecordSize);
  bool kept = true;
  for (int slot = TakeFourAtATime(bytes, records, t, kept); slot <= records; ++slot) {
    const char* record = bytes + (slot - 1) * kPriceRecordSize;
    t.open[slot] = ReadLittleEndian<float>(record);
    t.high[slot] = ReadLittleEndian<float>(record + 4);
    t.low[slot] = ReadLittleEndian<float>(record + 8);
    t.close[slot] = ReadLittleEndian<float>(record + 12);
    t.volume[slot] = ReadLittleEndian<double>(record + 16);
    t.pct[slot] = ReadLittleEndian<int16_t>(record + 24);
    kept = kept && IsKeptVolume(t.volume[slot]);
  }
  if (!kept) {
    for (int slot = 1; slot <= records; ++slot) t.volume[slot] = RoundToTenth(t.volume[slot]);
  }
  for (int slot = records + 1; slot <= kSlots; ++slot) {
    t.open[slot] = t.high[slot] = t.low[slot] = t.close[slot] = 0;
    t.volume[slot] = 0;
    t.pct[slot] = 0;
  }
}

// Volumes of 0 up to the last bar become 1; an empty bar takes the prices of the bar before it and is
// marked in `empty`. Most series have neither, which one pass without branches tells.
void RepairBars(LoadTarget t, int lastBar, std::bitset<kSlots + 1>& empty) {
  empty.reset();
  int sound = 0;
  for (int slot = 1; slot <= lastBar; ++slot) sound += (t.volume[slot] != 0) & (t.open[slot] != 0);
  if (sound == lastBar) return;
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

// A volume that a load keeps as it is (IsKeptVolume) is its own tenth: only the others pay for the
// division.
double RoundToTenth(double volume) { return IsKeptVolume(volume) ? volume : RoundToWhole(volume * 10.0) / 10.0; }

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
