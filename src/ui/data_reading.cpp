/*
 * Counts holds process-wide so that only the outermost DataDirReading creates and takes the lock,
 * while inner ones only count. When the lock is busy, the constructor tries again every 50 ms
 * inside a local event loop. An application-modal wait window stays up until the lock is taken.
 */
#include "ui/data_reading.h"

#include <QEventLoop>
#include <QTimer>

#include "ui/frm_wait.h"

namespace kestrova {

namespace {

constexpr int kRetryMilliseconds = 50;

// How many holds the user-interface thread has taken and not given up.
int& Holds() {
  static int holds = 0;
  return holds;
}

void WaitForLock(DirectoryLock& lock, QWidget* parent) {
  frmWait wait(parent);
  wait.setWindowModality(Qt::ApplicationModal);
  wait.SetMessage(kWaitForImportText);
  wait.Open();
  QEventLoop loop;
  QTimer retry;
  QObject::connect(&retry, &QTimer::timeout, &loop, [&] {
    if (lock.LockReading(false)) loop.quit();
  });
  retry.start(kRetryMilliseconds);
  loop.exec();
}

}  // namespace

DataDirReading::DataDirReading(const std::string& dataDir, QWidget* parent) {
  if (Holds()++ > 0) return;
  lock_.emplace(dataDir, false);
  if (!lock_->LockReading(false)) WaitForLock(*lock_, parent);
}

// Every object lowers the count, including inner ones whose lock_ stayed empty.
DataDirReading::~DataDirReading() { --Holds(); }

}  // namespace kestrova
