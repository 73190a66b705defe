#pragma once
// The progress window of an import or a fetch. The work is kestrova-cli's own command, run as a
// child process beside the window, which stays responsive: the window shows each step the command
// prints (--progress), then the summary in words, or why it failed. 中止 ends the command at once
// (SIGTERM): the import removes what it staged and the directory stays as it was; the days a fetch
// has cached stay in its cache. Closing the window while the work runs asks first.

#include <QDialog>
#include <QElapsedTimer>
#include <QProcess>
#include <string>
#include <vector>

class QLabel;
class QPushButton;

namespace kestrova {

class Dialogs;
class ProgressLabel;

class frmDataWork : public QDialog {
  Q_OBJECT

 public:
  frmDataWork(const QString& title, Dialogs& dialogs, QWidget* parent);
  ~frmDataWork() override;

  // Starts `program` with `args` and returns at once.
  void Start(const std::string& program, const std::vector<std::string>& args);
  bool Running() const { return process_.state() != QProcess::NotRunning; }
  // Ends the work at once.
  void Stop();

  ProgressLabel* StepLabel;
  QLabel* SummaryLabel;
  QPushButton* StopButton;  // 中止 while the work runs, 閉じる after

 signals:
  void Stepped();
  // The work has ended: `ok` when the command succeeded.
  void Finished(bool ok);

 protected:
  void closeEvent(QCloseEvent* event) override;
  void reject() override;

 private:
  void ReadLines();
  void ShowStep(const std::string& line);
  void ShowEnd(int exitCode, QProcess::ExitStatus exitStatus);

  Dialogs& dialogs_;
  QProcess process_;
  QByteArray summary_;              // stdout, read as it comes so that the child never waits on a full pipe
  QByteArray pending_;              // stderr after its last whole line
  std::vector<std::string> lines_;  // every whole stderr line
  QElapsedTimer elapsed_;
  bool stopped_ = false;
};

}  // namespace kestrova
