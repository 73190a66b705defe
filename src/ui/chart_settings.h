#pragma once
// The user's choices that the desktop program keeps between runs, in "kestrova.conf" in the user's
// configuration folder ($XDG_CONFIG_HOME/kestrova, or ~/.config/kestrova).

#include <string>

#include "ui/chart_overlays.h"

namespace kestrova {

// The settings file of this process's environment; "" when neither variable gives an absolute folder.
std::string SettingsFilePath();

// What the chart showed when the user last chose; all off when nothing was chosen yet.
ChartOptions ReadChartOptions();
// Keeps the choices for the next chart; without a settings folder they last for this run only.
void SaveChartOptions(const ChartOptions& options);

}  // namespace kestrova
