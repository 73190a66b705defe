/*
 * Runs one external command as a child process and shows its progress in this dialog. Each whole
 * stderr line is kept, and those that parse as steps replace the step label. Stdout is gathered
 * into the summary. ShowEnd is reached on finish, or on a failed start, and picks one of four
 * endings: stopped, succeeded, not started or failed. It then turns the stop button into a close
 * button and emits Finished. Stop and the close or Esc path both end in terminate. The stopped_
 * flag tells ShowEnd which ending to pick.
 */
#include "ui/frm_data_work.h"

#include <QCloseEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "ui/data_texts.h"
#include "ui/platform/desktop.h"
#include "ui/platform/dialogs.h"
#include "ui/platform/progress_label.h"

namespace kestrova {

namespace {

constexpr const char* kStoppedText =
    "中止しました。データフォルダは元のままです。取得済みの日はキャッシュに残り、次の取得で使われます。";

}  // namespace

frmDataWork::frmDataWork(const QString& title, Dialogs& dialogs, QWidget* parent)
    : QDialog(parent),
      StepLabel(new ProgressLabel("開始しています", this)),
      SummaryLabel(new QLabel(this)),
      StopButton(new QPushButton("中止", this)),
      dialogs_(dialogs) {
  setWindowTitle(title);
  setFont(GothicFont(9.75));
  setWindowModality(Qt::WindowModal);
  auto* layout = new QVBoxLayout(this);
  StepLabel->setMinimumWidth(Twips(7200));
  SummaryLabel->setWordWrap(true);
  SummaryLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
  layout->addWidget(StepLabel);
  layout->addWidget(SummaryLabel);
  layout->addWidget(StopButton, 0, Qt::AlignRight);
  // One button serves both phases. While the child runs it stops it. Afterwards it accepts, so the
  // result text stays on screen until the user closes.
  connect(StopButton, &QPushButton::clicked, this, [this] { Running() ? Stop() : accept(); });
  connect(&process_, &QProcess::readyReadStandardError, this, &frmDataWork::ReadLines);
  connect(&process_, &QProcess::readyReadStandardOutput, this,
          [this] { summary_ += process_.readAllStandardOutput(); });
  connect(&process_, &QProcess::finished, this, &frmDataWork::ShowEnd);
  // A program that never started emits no finished signal, so this routes that case to ShowEnd.
  // Exit code -1 with a crash exit makes ok false, and ShowEnd tells it apart through
  // process_.error().
  connect(&process_, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
    if (error == QProcess::FailedToStart) ShowEnd(-1, QProcess::CrashExit);
  });
}

frmDataWork::~frmDataWork() {
  // If the child still runs, it is terminated and waited for, so the QProcess member is never
  // destroyed while its process is running.
  if (!Running()) return;
  process_.terminate();
  process_.waitForFinished();
}

void frmDataWork::Start(const std::string& program, const std::vector<std::string>& args) {
  QStringList list;
  for (const std::string& arg : args) list << QString::fromStdString(arg);
  // The timer starts before the process does, so step times count from the request.
  elapsed_.start();
  show();
  process_.start(QString::fromStdString(program), list);
}

void frmDataWork::Stop() {
  // The flag is set before terminate so that ShowEnd reports a stop, not a failure, whatever exit
  // code the terminated child returns.
  stopped_ = true;
  process_.terminate();
}

void frmDataWork::ReadLines() {
  pending_ += process_.readAllStandardError();
  // A chunk of stderr can end in mid-line. Each pass cuts one whole line off the front, and any
  // tail stays in pending_ for the next chunk. For example, "a\nb" shows "a" and keeps "b".
  for (qsizetype end = pending_.indexOf('\n'); end >= 0; end = pending_.indexOf('\n')) {
    std::string line = pending_.left(end).toStdString();
    pending_.remove(0, end + 1);
    lines_.push_back(line);
    ShowStep(line);
  }
}

void frmDataWork::ShowStep(const std::string& line) {
  std::optional<WorkStep> step = ParseWorkStep(line);
  // Lines that are not steps stay in lines_ for the failure text but leave the label alone.
  if (!step) return;
  // Milliseconds are turned into seconds: 2500 ms becomes 2.5.
  StepLabel->setText(QString::fromStdString(WorkStepText(*step, static_cast<double>(elapsed_.elapsed()) / 1000)));
  emit Stepped();
}

void frmDataWork::ShowEnd(int exitCode, QProcess::ExitStatus exitStatus) {
  ReadLines();
  // A last stderr line without a newline is kept too, so the failure text can quote it.
  if (!pending_.isEmpty()) lines_.push_back(pending_.toStdString());
  bool ok = exitStatus == QProcess::NormalExit && exitCode == 0;
  // The stop test comes first, so a stopped command reads as stopped even if it exited with code
  // 0.
  if (stopped_) {
    StepLabel->setText("中止しました");
    SummaryLabel->setText(kStoppedText);
  } else if (ok) {
    StepLabel->setText("終わりました");
    // This picks up stdout that arrived after the last readyRead.
    summary_ += process_.readAllStandardOutput();
    SummaryLabel->setText(QString::fromUtf8(summary_).trimmed());
  } else if (process_.error() == QProcess::FailedToStart) {
    StepLabel->setText("失敗しました");
    SummaryLabel->setText("kestrova-cli を起動できません: " + process_.program());
  } else {
    StepLabel->setText("失敗しました");
    SummaryLabel->setText(QString::fromStdString(WorkFailureText(lines_)).trimmed());
  }
  StopButton->setText("閉じる");
  emit Finished(ok && !stopped_);
}

// Closing the window, or Esc, while the work runs asks whether to stop it; the window stays while it ends.
void frmDataWork::closeEvent(QCloseEvent* event) {
  // The event is ignored and the close is sent through reject, so a close and Esc share the
  // confirmation. When nothing runs, QDialog::reject closes the window.
  event->ignore();
  reject();
}

void frmDataWork::reject() {
  if (!Running()) return QDialog::reject();
  // Confirming only stops the command. The window stays until ShowEnd has shown the ending.
  if (dialogs_.MessageBox("実行中の処理を中止しますか？", windowTitle().toStdString(), MessageButtons::kOkCancel))
    Stop();
}

}  // namespace kestrova
