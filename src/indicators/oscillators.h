#pragma once
// RSI and RCI over a series of closes, and the combined oscillator of the stock criterion. Every slot
// depends on its own window only, so one slot may be computed alone with the same result.

#include "data/workspace.h"

namespace kestrova {

// RSI of the q changes ending at slot t (t - q >= 0 and t <= 300).
float RsiSlot(int q, const Series& input, int t);
// RCI of the n closes ending at slot t (t - n >= 0 and t <= 300).
float RciSlot(int n, const Series& input, int t);
// Writes RsiSlot into output slots FirstBar + p - 1 .. LastBar.
void Rsi(int p, int q, Series& output, const Series& input, const BarSeries& bars);
// Writes RciSlot into output slots p .. LastBar.
void Rci(int p, Series& output, int n, const Series& input, const BarSeries& bars);

// The stock criterion's oscillators: the RSI of 14 changes, written from the 15th bar on, and the
// RCI of 9 closes, written from slot 9 on.
constexpr int kRsiOffset = 15, kRsiLength = 14, kRciFirst = 9, kRciLength = 9;
// The criterion's RSI and RCI over the adjusted closes, written as Rsi and Rci write them.
void CriterionOscillators(const BarSeries& bars, Series& rsi, Series& rci);

// Sorts values[1..n] into descending order with the product's iterative quicksort, applying every
// exchange to positions[1..n] as well. The arrays are indexed from 1 (index 0 unused); n <= 300.
void RankDescending(int n, float* values, int* positions);
// (rsi + (rci + 100) / 2) / 2, in double precision, rounded once to single.
float ComboOsc(float rsi, float rci);

}  // namespace kestrova
