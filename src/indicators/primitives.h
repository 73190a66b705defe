#pragma once
// Series primitives over the 300 slots of the loaded bars. Each writes exactly the slots it names;
// every other slot of its output keeps what it held. Running sums are single-precision values whose
// every update is evaluated in double precision and rounded once.

#include "data/workspace.h"

namespace kestrova {

// output[N..300] = sum of the last N inputs (a running sum from slot N on).
void MovingSum(int n, Series& output, const Series& input);
// The N-bar volume-weighted average of AdjClose, slots FirstBar+N-1 .. LastBar (none when too short).
void CostAverage(int n, Series& output, const BarSeries& bars);
// % distance of the high (close above cost) or low (otherwise) from the cost, slots N..LastBar with cost != 0.
void RawElasticity(int n, const Series& cost, Series& output, const BarSeries& bars);
// Recursive smoothing with weight a / (b + 1), seeded at slot N + FirstBar - 1 (when <= 300).
void Smooth(int n, const Series& input, Series& output, double a, double b, const BarSeries& bars);
// % gap of the S-bar over the L-bar cost line, smoothed with weight 1/3 from slot FirstBar + L - 1.
void CostGap(Series& output, int s, int l, const BarSeries& bars);

}  // namespace kestrova
