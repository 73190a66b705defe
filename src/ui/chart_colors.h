#pragma once
// The colours that the market chart and the stock chart share: a rise red and a fall blue, and the
// line of the chosen day magenta.

#include <QColor>

namespace kestrova {

inline const QColor kRisingColor(255, 0, 0);
inline const QColor kFallingColor(0, 0, 255);
inline const QColor kDayLineColor(255, 0, 255);

}  // namespace kestrova
