/*
 * The search history: RecordSearch appends each search, stamped with the local time, to a history
 * file in the per-user data folder and reports any problems in one box. frmRireki::Load reads that
 * file and lists the rows that HistoryRows builds for the data directory in use. OpenSearch writes
 * the chosen search's passes to a separate list file and shows that file in a single frmResult,
 * which is reused while it stays open.
 */
#include "ui/frm_rireki.h"

#include <QLabel>
#include <cstdlib>
#include <ctime>

#include "market/data_home.h"
#include "screening/screening_run.h"
#include "ui/data_reading.h"
#include "ui/frm_result.h"
#include "ui/platform/desktop.h"
#include "ui/platform/flex_grid.h"

namespace kestrova {

namespace {

constexpr int kGridTop = 480;
const char* const kTitle = "履歴";
const char* const kHint = "ダブルクリックかEnterで、その検索の結果を開きます。";
const char* const kNoFolder = "利用者フォルダが決まらないため、検索履歴はありません（HOME が設定されていません）。";

// The list reopened from the history, in the result file's format, beside the history.
std::string ReopenedListPath() {
  // Every reopened search is written to this one file, so each reopen replaces the previous list.
  return UserDataFolder(std::getenv("XDG_DATA_HOME"), std::getenv("HOME")) + "search-history-list.csv";
}

// The local time as "2026-12-14 16:30:05".
std::string LocalTimeText() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  // localtime_r fills the local struct that this function owns, instead of a shared static one.
  localtime_r(&now, &local);
  char text[32];
  // The 19-character text fits in the 32-byte buffer.
  std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
  return text;
}

QStringList Texts(const HistoryCells& cells) {
  QStringList texts;
  for (const std::string& cell : cells) texts << QString::fromStdString(cell);
  return texts;
}

}  // namespace

std::string SearchHistoryFile() {
  std::string folder = UserDataFolder(std::getenv("XDG_DATA_HOME"), std::getenv("HOME"));
  // An empty folder gives "" instead of a path, and callers treat that as having no history.
  return folder.empty() ? folder : SearchHistoryPath(folder);
}

void RecordSearch(Dialogs& dialogs, const std::string& dataDir, MarketPhase phase, int32_t searchDate,
                  const std::vector<ResultEntry>& passes) {
  std::string path = SearchHistoryFile();
  // Without a folder, nothing is recorded and nothing is said.
  if (path.empty()) return;
  HistoryAppend append =
      AppendSearchHistory(path, {LocalTimeText(), searchDate, phase, kOversoldLevel, dataDir, passes});
  // The messages go into one box: the file's problems, then the note about the damaged copy, then
  // a failed write's status. The box is shown only when some text is present.
  std::string text = HistoryProblemText(path, append.problems);
  if (!append.damagedCopy.empty())
    text += "\n元のファイルは " + append.damagedCopy + " に残し、読める検索だけを引き継ぎました。";
  if (!append.status) text += (text.empty() ? "" : "\n") + append.status.message();
  if (!text.empty()) dialogs.MessageBox(text, kTitle, MessageButtons::kOk);
}

frmRireki::frmRireki(Workspace& ws, QWidget* parent, Dialogs& dialogs)
    : QWidget(parent, Qt::Window),
      Label1(new QLabel(kHint, this)),
      MSFlexGrid1(new FlexGrid(
          kHistoryColumns, {QColor(192, 255, 192), QColor(255, 128, 128), QColor(255, 255, 192), QColor(192, 192, 192)},
          this)),
      ws_(ws),
      dialogs_(dialogs) {
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowTitle(kTitle);
  resize(TwipSize(8100, 4680));
  SetBackColor(this, QColor(192, 255, 255));
  Label1->move(Twips(120), Twips(120));
  SetBackColor(Label1, QColor(255, 255, 192));
  Label1->adjustSize();
  QStringList headers = Texts(HistoryHeaders());
  MSFlexGrid1->SetHeaders(headers);
  // A double click and Enter both open the grid's current row.
  connect(MSFlexGrid1, &FlexGrid::DblClick, this, [this] { OpenSearch(MSFlexGrid1->Row()); });
  connect(MSFlexGrid1, &FlexGrid::KeyDown, this, [this](int key) {
    if (key == Qt::Key_Return || key == Qt::Key_Enter) OpenSearch(MSFlexGrid1->Row());
  });
}

void frmRireki::Load() {
  CentreOnScreen(this);
  std::string path = SearchHistoryFile();
  history_ = path.empty() ? SearchHistory{} : ReadSearchHistory(path);
  // Each row's search field indexes history_.searches, which OpenSearch relies on.
  rows_ = HistoryRows(history_.searches, ws_.DataDir);
  std::vector<QStringList> texts;
  for (const HistoryRow& row : rows_) texts.push_back(Texts(row.cells));
  MSFlexGrid1->SetDataRows(texts);
  MSFlexGrid1->resizeColumnsToContents();  // the dates, the phase and the time whole
  // The first data row is selected, so Enter opens a search at once.
  if (!rows_.empty()) MSFlexGrid1->SetSelection(1, 1, 1, kHistoryColumns - 1);
  show();
  // The messages come after show(), so they open over the listed window.
  if (path.empty()) dialogs_.MessageBox(kNoFolder, kTitle, MessageButtons::kOk);
  if (!history_.problems.empty()) {
    dialogs_.MessageBox(HistoryProblemText(path, history_.problems), kTitle, MessageButtons::kOk);
  }
}

// Rows count from 1 because row 0 holds the headers; any row out of range is ignored.
void frmRireki::OpenSearch(int row) {
  if (row < 1 || row > static_cast<int>(rows_.size())) return;
  const PastSearch& search = history_.searches[rows_[row - 1].search];
  std::string listPath = ReopenedListPath();
  // If the write fails, the message is shown and any open list is left as it was.
  if (Status status = WriteResultFileAt(listPath, search.searchDate, search.passes); !status) {
    dialogs_.MessageBox(status.message(), kTitle, MessageButtons::kOk);
    return;
  }
  DataDirReading reading(ws_.DataDir, this);
  // The list file's path never changes, so it is set only when the window is created. The title,
  // level and listing are renewed on every reopen.
  if (!list_) {
    list_ = new frmResult(ws_, parentWidget(), &dialogs_);
    list_->SetResultFile(listPath);
  }
  list_->setWindowTitle(QString::fromStdString(PastSearchTitle(search)));
  list_->SetLevel(search.level);
  list_->Load();
  list_->raise();
  list_->activateWindow();
}

frmResult* frmRireki::ListWindow() const { return list_; }

void frmRireki::resizeEvent(QResizeEvent*) { LayOutGrid(); }

void frmRireki::LayOutGrid() {
  if (IsMinimisedOrFlat(this)) return;
  int top = Twips(kGridTop);
  // The grid fills the whole width below kGridTop.
  MSFlexGrid1->setGeometry(0, top, width(), height() - top);
}

}  // namespace kestrova
