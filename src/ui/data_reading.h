#pragma once
// The data directory's read lock, held by a window's handler for the whole of its reading, so that
// an import replaces the directory only before or after it. While an import exchanges the directory
// the handler waits with the wait window shown and the event loop running: the windows keep
// painting and the wait window keeps the user's input away. A hold taken inside another one (a
// search that goes on into the result list) takes nothing more.

#include <optional>
#include <string>

#include "data/directory_lock.h"

class QWidget;

namespace kestrova {

class DataDirReading {
 public:
  DataDirReading(const std::string& dataDir, QWidget* parent);
  ~DataDirReading();
  DataDirReading(const DataDirReading&) = delete;
  DataDirReading& operator=(const DataDirReading&) = delete;

 private:
  std::optional<DirectoryLock> lock_;
};

// What the wait window says while an import exchanges the data directory.
constexpr const char* kWaitForImportText = "データの更新が終わるのを待っています。";

}  // namespace kestrova
