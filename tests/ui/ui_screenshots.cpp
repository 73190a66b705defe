// Renders every window of the desktop program to PNG files, so that a reviewer sees what a user sees:
//   ui_screenshots [--ratio R] OUT_DIR [DATA_DIR]
// --ratio 2 renders them as on a screen of device pixel ratio 2: every image has twice the pixels
// each way, and the windows keep their layout.
// Without DATA_DIR a 4000-stock demo market is generated into a temporary directory first. The road
// is the user's: the main window, the cursor moved, the announcement answered OK, the progress
// window, the result list before and after sorting, the chart of the top row in daily, weekly and
// monthly bars and with the readout under the pointer, the box of a print without a printer, the key
// list, the wait boxes, the study with the list of one of its days, the history of searches with a
// past search reopened, and the refusal box. The generated demo market shows its mark in the main
// window.

#include <QApplication>
#include <QMessageBox>
#include <QPainter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QRadioButton>
#include <filesystem>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "data/data_writer.h"
#include "data/file_io.h"
#include "demo/demo_market.h"
#include "support/temp_dir.h"
#include "ui/frm_kensaku_exe.h"
#include "ui/frm_kensho.h"
#include "ui/frm_kestrova.h"
#include "ui/frm_res_chart.h"
#include "ui/frm_result.h"
#include "ui/frm_rireki.h"
#include "ui/frm_wait.h"
#include "ui/platform/desktop.h"
#include "ui/platform/dialogs.h"
#include "ui/platform/flex_grid.h"
#include "ui/platform/picture_box.h"
#include "ui_events.h"

namespace kestrova {
namespace {

constexpr float kScreenshotCursorX = 230;
constexpr float kRefusedCursorX = 50;

void SaveImage(const QImage& image, const std::string& path) {
  if (!image.save(QString::fromStdString(path))) std::cerr << "cannot write " << path << "\n";
  std::cout << path << "\n";
}

void Save(QWidget* window, const std::string& path) {
  QCoreApplication::processEvents();
  SaveImage(window->grab().toImage(), path);
}

// A message box under a bar with its title, which the window manager would otherwise draw.
// The painter works in the box's own units, so at a device pixel ratio of 2 bar and box keep their
// proportions and every device pixel.
QImage WithTitleBar(QWidget* box) {
  QImage content = box->grab().toImage();
  double ratio = content.devicePixelRatio();
  int barHeight = box->fontMetrics().height() + 8;
  QImage framed(content.width(), content.height() + qRound(barHeight * ratio), QImage::Format_RGB32);
  framed.setDevicePixelRatio(ratio);
  framed.fill(QColor(200, 200, 200));
  QPainter painter(&framed);
  painter.setFont(box->font());
  painter.drawText(QRect(6, 0, box->width() - 12, barHeight), Qt::AlignVCenter | Qt::AlignLeft, box->windowTitle());
  painter.drawImage(QPoint(0, barHeight), content);
  return framed;
}

// Answers every box with OK after saving it as the user would see it.
class ScreenshotDialogs : public Dialogs {
 public:
  explicit ScreenshotDialogs(std::string dir) : dir_(std::move(dir)) {}

  bool MessageBox(const std::string& text, const std::string& title, MessageButtons buttons) override {
    std::unique_ptr<QMessageBox> box = BuildMessageBox(text, title, buttons, nullptr);
    box->show();
    QCoreApplication::processEvents();
    SaveImage(WithTitleBar(box.get()), dir_ + "/messagebox-" + std::to_string(++count_) + ".png");
    return true;
  }
  std::string InputBox(const std::string&, const std::string&, const std::string& preset) override { return preset; }
  std::string SaveFileName(const std::string&, const std::string&, const std::string&) override { return {}; }
  int ChooseItem(const std::string&, const std::string&, const std::vector<std::string>&) override { return 0; }

 private:
  std::string dir_;
  int count_ = 0;
};

// The chart of the list's first row, opened by a double click, in each time frame; back to daily bars.
void SaveCharts(frmResult* result, const std::string& out) {
  FlexGrid* grid = result->MSFlexGrid1;
  grid->SetSelection(1, 1, 1, 1);
  testing::SendMouse(grid->viewport(), QEvent::MouseButtonDblClick, grid->CellRect(1, 1).center(), Qt::LeftButton,
                     Qt::LeftButton);
  frmResChart* chart = result->ChartWindow();
  if (!chart) return;
  const char* const names[] = {"daily", "weekly", "monthly"};
  for (int Index = 0; Index < static_cast<int>(chart->Option1.size()); ++Index) {
    chart->Option1[Index]->click();
    Save(chart, out + "/frmResChart-" + names[Index] + ".png");
  }
  chart->Option1[0]->click();
  // The pointer over a bar near the right end, halfway up: the crosshair and the bar's readout.
  QPoint over(static_cast<int>(chart->Picture1->PixelPoint(800, 0).x()), chart->Picture1->height() / 2);
  testing::SendMouse(chart->Picture1, QEvent::MouseMove, over, Qt::NoButton, Qt::NoButton);
  Save(chart, out + "/frmResChart-readout.png");
  chart->ToggleVolume();
  chart->ToggleAverages();
  testing::SendMouse(chart->Picture1, QEvent::MouseMove, over, Qt::NoButton, Qt::NoButton);
  Save(chart, out + "/frmResChart-volume-averages.png");
  chart->ToggleVolume();
  chart->ToggleAverages();
  chart->close();
}

// The history as the search left it, but with a fixed time of the search, so that the pictures stay
// the same from run to run.
void FixSearchTimes() {
  std::string path = SearchHistoryFile();
  SearchHistory history = ReadSearchHistory(path);
  for (PastSearch& search : history.searches) search.ranAt = "2005-12-30 18:00:00";
  WriteWholeFile(path, FormatSearchHistory(history.searches));
}

int Run(const std::string& out, const std::string& dataDir, const std::string& workDir) {
  std::filesystem::create_directories(out);
  testing::ScopedCurrentDir cwd(workDir);
  if (Status status = WriteDriverFile("driver", dataDir); !status) {
    std::cerr << status.message() << "\n";
    return 1;
  }
  auto ws = std::make_unique<Workspace>();
  ScreenshotDialogs dialogs(out);
  frmKestrova window(*ws, dialogs);
  if (Status status = window.Load(); !status) {
    std::cerr << status.message() << "\n";
    return 1;
  }
  window.show();
  Save(&window, out + "/frmKestrova.png");
  window.PlaceCursor(kScreenshotCursorX);
  Save(&window, out + "/frmKestrova-cursor.png");
  {
    frmKensakuExe progress(*ws);
    progress.Run();
    Save(&progress, out + "/frmKensakuExe.png");
  }
  window.Command1[0]->click();
  frmResult* result = window.ResultWindow();
  if (!result) return 1;
  Save(result, out + "/frmResult.png");
  testing::ClickHeader(result->MSFlexGrid1, 5);
  Save(result, out + "/frmResult-sorted.png");
  SaveCharts(result, out);
  if (QPrinterInfo::defaultPrinter().isNull()) result->Command1[0]->click();  // the box that offers a PDF
  window.KeyHelpAction->trigger();                                            // F1: the list of keys
  frmWait wait;
  wait.Open();
  Save(&wait, out + "/frmWait.png");
  wait.SetMessage("デモ市場を作成しています。\nしばらくお待ち下さい。");
  Save(&wait, out + "/frmWait-demo.png");
  window.Command1[2]->click();
  if (!window.StudyWindow()) return 1;
  Save(window.StudyWindow(), out + "/frmKensho.png");
  frmKensho* study = window.StudyWindow();
  const StudyDay& day = study->Result().days[study->Result().days.size() / 2];
  QPoint dayPoint = study->Picture1->PixelPoint(day.slot - 20, 50).toPoint();
  testing::ClickAt(study->Picture1, dayPoint);
  if (window.StudyDayWindow()) Save(window.StudyDayWindow(), out + "/frmResult-studied-day.png");
  FixSearchTimes();
  window.Command1[3]->click();
  if (frmRireki* history = window.HistoryWindow()) {
    Save(history, out + "/frmRireki.png");
    history->OpenSearch(1);
    if (history->ListWindow()) Save(history->ListWindow(), out + "/frmResult-history.png");
  }
  window.PlaceCursor(kRefusedCursorX);
  window.Command1[0]->click();
  return 0;
}

}  // namespace
}  // namespace kestrova

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  if (args.size() >= 2 && args[0] == "--ratio") {
    qputenv("QT_SCALE_FACTOR", QByteArray::fromStdString(args[1]));
    args.erase(args.begin(), args.begin() + 2);
  }
  if (args.empty() || args.size() > 2) {
    std::cerr << "usage: ui_screenshots [--ratio R] OUT_DIR [DATA_DIR]\n";
    return 2;
  }
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  kestrova::PrepareApplication(app);
  kestrova::testing::TempDir work;
  // The settings and the history of this run only.
  qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString(work.path() + "config"));
  qputenv("XDG_DATA_HOME", QByteArray::fromStdString(work.path() + "data"));
  std::string dataDir = args.size() == 2 ? std::filesystem::absolute(args[1]).string() + "/" : work.path() + "demo/";
  if (args.size() == 1) {
    kestrova::DemoOptions options;
    options.stocks = 4000;
    options.lastDate = 20051230;
    if (kestrova::Status status = kestrova::GenerateDemoMarket(dataDir, options); !status) {
      std::cerr << status.message() << "\n";
      return 1;
    }
  }
  return kestrova::Run(std::filesystem::absolute(args[0]).string(), dataDir, work.path());
}
