/*
 * Keeps the chart options in an INI file through QSettings at the path from SettingsFilePath. When
 * no path can be formed, it falls back to one process-wide ChartOptions, so a choice saved without
 * a folder is still read back later in the same run. Each call works out the path anew.
 */
#include "ui/chart_settings.h"

#include <QSettings>
#include <cstdlib>

#include "data/user_folders.h"

namespace kestrova {

namespace {

const char* const kVolumeKey = "chart/volume";
const char* const kAveragesKey = "chart/averages";

// The choices of this run when there is no file to keep them in.
ChartOptions& Unsaved() {
  static ChartOptions options;
  return options;
}

}  // namespace

std::string SettingsFilePath() {
  std::string folder = UserFolder(std::getenv("XDG_CONFIG_HOME"), std::getenv("HOME"), ".config");
  return folder.empty() ? folder : folder + "kestrova.conf";
}

ChartOptions ReadChartOptions() {
  std::string path = SettingsFilePath();
  if (path.empty()) return Unsaved();
  QSettings settings(QString::fromStdString(path), QSettings::IniFormat);
  // A key the file lacks reads as false, so a fresh file shows every overlay off.
  return {settings.value(kVolumeKey, false).toBool(), settings.value(kAveragesKey, false).toBool()};
}

void SaveChartOptions(const ChartOptions& options) {
  std::string path = SettingsFilePath();
  if (path.empty()) {
    Unsaved() = options;
    return;
  }
  QSettings settings(QString::fromStdString(path), QSettings::IniFormat);
  settings.setValue(kVolumeKey, options.volume);
  settings.setValue(kAveragesKey, options.averages);
}

}  // namespace kestrova
