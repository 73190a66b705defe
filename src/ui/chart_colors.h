#pragma once
// The colours that the windows share: a rise red and a fall blue, the line of the chosen day magenta,
// and grey for what the data's end leaves unsettled.

#include <QColor>

namespace kestrova {

inline const QColor kRisingColor(255, 0, 0);
inline const QColor kFallingColor(0, 0, 255);
inline const QColor kDayLineColor(255, 0, 255);
inline const QColor kUnsettledColor(128, 128, 128);

}  // namespace kestrova
