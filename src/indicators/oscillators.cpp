#include "indicators/oscillators.h"

#include <bit>
#include <cstdint>
#include <tuple>
#include <utility>

namespace kestrova {

namespace {

// (lo + hi) / 2 rounded to the nearest whole number, a half to the even neighbour.
int HalfEvenMidpoint(int lo, int hi) {
  int sum = lo + hi;
  int half = sum / 2;
  return sum % 2 != 0 && half % 2 != 0 ? half + 1 : half;
}

// Hoare partition of values[i..j] around `pivot`; afterwards values[lo..j] >= pivot >= values[i..hi].
void Partition(float* values, int* positions, float pivot, int& i, int& j) {
  for (;;) {
    while (values[i] > pivot) ++i;
    while (pivot > values[j]) --j;
    if (i >= j) return;
    std::swap(values[i], values[j]);
    std::swap(positions[i], positions[j]);
    ++i;
    --j;
  }
}

// The windows of the criterion's RCI are short: counting ranks beats sorting there.
constexpr int kMostCountedRanks = 16;

// When the n values[1..n] of a short window are distinct numbers, the sum over them of the squared
// distance between a value's place in the window and its rank from the highest, into `squares`: a
// rank is one more than the values above it. Sorting finds the same ranks, as no two values tie.
// False for a long window, or where two values tie or one is no number: only the sort's own order
// decides those.
bool DistinctRankSquares(int n, const float* values, long& squares) {
  if (n > kMostCountedRanks) return false;
  int distinct = 0;
  long sum = 0;
  for (int j = 1; j <= n; ++j) {
    int above = 0, equal = 0;
    for (int i = 1; i <= n; ++i) {
      above += values[i] > values[j];
      equal += values[i] == values[j];
    }
    distinct += equal == 1;
    sum += static_cast<long>(j - above - 1) * (j - above - 1);
  }
  if (distinct != n) return false;
  squares = sum;
  return true;
}

// `chosen` when `condition` holds, else `other`, picked by masks rather than by a branch.
float Pick(bool condition, float chosen, float other) {
  uint32_t mask = 0u - static_cast<uint32_t>(condition);
  return std::bit_cast<float>((std::bit_cast<uint32_t>(chosen) & mask) | (std::bit_cast<uint32_t>(other) & ~mask));
}

}  // namespace

float RsiSlot(int q, const Series& input, int t) {
  float up = 0;
  float down = 0;
  // Whether a close rose or fell is a toss-up that the processor cannot foresee: both sums are
  // worked out every time and the one that applies is kept, without a branch.
  for (int k = t - q + 1; k <= t; ++k) {
    double before = input[k - 1];
    double after = input[k];
    up = Pick(before < after, static_cast<float>(up + (after - before)), up);
    down = Pick(before > after, static_cast<float>(down + (before - after)), down);
  }
  float averageUp = static_cast<float>(static_cast<double>(up) / q);
  float averageDown = static_cast<float>(static_cast<double>(down) / q);
  if (averageUp == 0) averageUp = static_cast<float>(0.000001);
  float ratio = static_cast<float>(static_cast<double>(averageDown) / averageUp + 1);
  return static_cast<float>(100 / static_cast<double>(ratio));
}

float RciSlot(int n, const Series& input, int t) {
  long squares = 0;
  if (!DistinctRankSquares(n, input.data() + t - n, squares)) {
    float values[kSlots + 1];
    int positions[kSlots + 1];
    for (int j = 1; j <= n; ++j) {
      values[j] = input[t - n + j];
      positions[j] = j;
    }
    RankDescending(n, values, positions);
    for (int k = 1; k <= n; ++k) squares += static_cast<long>(positions[k] - k) * (positions[k] - k);
  }
  double scale = static_cast<double>(n) * (static_cast<double>(n) * n - 1);
  return static_cast<float>(-(1 - 6 * static_cast<double>(squares) / scale) * 100);
}

void Rsi(int p, int q, Series& output, const Series& input, const BarSeries& bars) {
  const int lastBar = static_cast<int>(bars.LastBar);
  for (int t = static_cast<int>(bars.FirstBar) + p - 1; t <= lastBar; ++t) output[t] = RsiSlot(q, input, t);
}

void Rci(int p, Series& output, int n, const Series& input, const BarSeries& bars) {
  const int lastBar = static_cast<int>(bars.LastBar);
  for (int t = p; t <= lastBar; ++t) output[t] = RciSlot(n, input, t);
}

void CriterionOscillators(const BarSeries& bars, Series& rsi, Series& rci) {
  Rsi(kRsiOffset, kRsiLength, rsi, bars.AdjClose, bars);
  Rci(kRciFirst, rci, kRciLength, bars.AdjClose, bars);
}

void RankDescending(int n, float* values, int* positions) {
  if (n < 2) return;
  // The pending left parts are disjoint and hold two values or more: at most n / 2 of them.
  std::pair<int, int> stack[kSlots / 2];
  int depth = 0;
  int lo = 1;
  int hi = n;
  for (;;) {
    int i = lo;
    int j = hi;
    Partition(values, positions, values[HalfEvenMidpoint(lo, hi)], i, j);
    if (i == j) {
      ++i;
      --j;
    }
    if (j <= lo) {
      if (i < hi) {
        lo = i;
      } else if (depth == 0) {
        return;
      } else {
        std::tie(lo, hi) = stack[--depth];
      }
    } else if (i < hi) {
      stack[depth++] = {lo, j};
      lo = i;
    } else {
      hi = j;
    }
  }
}

float ComboOsc(float rsi, float rci) {
  return static_cast<float>((static_cast<double>(rsi) + (static_cast<double>(rci) + 100) / 2) / 2);
}

}  // namespace kestrova
