#pragma once
// The fixed indicator pass over the loaded bars: cost lines, elasticities, cost gaps, then the
// per-bar state codes.

#include "data/workspace.h"

namespace kestrova {

void IndicatorPass(const BarSeries& bars, IndicatorSeries& indicators, StateCodes& codes);
// Writes every code series at `slot` (FirstBar + 13 <= slot <= LastBar).
void ClassifyBar(int slot, const BarSeries& bars, const IndicatorSeries& indicators, StateCodes& codes);

}  // namespace kestrova
