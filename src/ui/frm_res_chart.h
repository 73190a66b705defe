#pragma once
// The stock chart: candlesticks of the result list's current stock in daily, weekly or monthly bars,
// on a rounded price scale with month and year dividers and, in the daily chart, the search day in
// magenta. The previous and next buttons step through the list, and the list's current row follows.
// On request it adds a volume pane and moving averages, and it opens any stock of the table by its
// code or name.

#include <QPointer>
#include <QString>
#include <QWidget>
#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include "data/data_writer.h"
#include "data/workspace.h"
#include "ui/chart_overlays.h"
#include "ui/platform/dialogs.h"
#include "ui/stock_lookup.h"

class QFrame;
class QKeySequence;
class QLabel;
class QPushButton;
class QRadioButton;

namespace kestrova {

class FlexGrid;
class Crosshair;
class PictureBox;
class frmResult;

// The whole chart of ws.bars in ws.TimeFrame: price ticks, date axis, candles and the marker of the
// daily slot searchSlot, with the volume pane (its days without trade from the price file as `stored`)
// and the moving averages when the options ask for them. With no prices in the slots shown, the date
// axis over an empty scale and a note that there are none.
void DrawStockChart(PictureBox& picture, const Workspace& ws, int searchSlot, const ChartOptions& options = {},
                    const std::vector<PriceRecord>& stored = {});
// The dotted month and year dividers with their labels of slots first..last, drawn between top and
// bottom.
void DrawDateAxis(int16_t timeFrame, PictureBox& picture, const Calendar& calendar, float top, float bottom, int first,
                  int last);

class frmResChart : public QWidget {
  Q_OBJECT

 public:
  // Opening a stock by its code asks through `dialogs`, or through Qt's boxes when none is given.
  frmResChart(Workspace& ws, frmResult* list, QWidget* parent = nullptr, Dialogs* dialogs = nullptr);

  // Centres the window, chooses the daily bars (which draws the chart of the list's current row) and
  // shows the window.
  void Open();
  // Takes its stocks and its search day from another result list from now on; the next redraw draws
  // the list's current row again.
  void SetList(frmResult* list);
  // Draws a stock of the table, which the chart keeps until a step or the list chooses another one;
  // opens the window in daily bars first when it is not shown yet.
  void OpenStock(const StockChoice& stock);
  // Ctrl+G: asks for a code or the start of a name and draws the stock it names.
  void OpenStockByCode();
  // V and A: the volume pane and the moving averages on or off, kept for the next chart.
  void ToggleVolume();
  void ToggleAverages();
  const ChartOptions& Options() const { return options_; }

  // The grid row, code and name of the stock drawn; ChartRow is 0 until a stock was drawn.
  int16_t ChartRow = 0;
  int16_t ChartCode = 0;
  QString ChartName;
  float ChartSearchClose = 0;  // the row's close on the search day; 0 when the cell holds none
  // Whether a stock is drawn.
  bool ShowsStock() const { return shown_; }
  // The slot the readout tells of; 0 while none is shown.
  int ReadoutSlot() const { return readoutSlot_; }

  QLabel* Label1;
  QFrame* Frame1;
  std::array<QRadioButton*, 3> Option1;
  std::array<QPushButton*, 2> Command1;
  PictureBox* Picture1;
  Crosshair* Readout;  // the crosshair and the readout of the bar under the pointer

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  void Option1_Click(int Index);
  void Command1_Click(int Index);
  void Picture1_MouseMove(double x, double y);

  // The keys: previous and next stock, the time frames, the readout bar by bar, closing.
  void AddShortcuts();
  void AddShortcut(const QKeySequence& keys, const std::function<void()>& action);
  // Shows the readout of a slot with the crosshair through its wick at height y.
  void ShowReadout(int slot, double y);
  void StepReadout(int step);
  // 前銘柄 and 次銘柄 are greyed where they would do nothing.
  void EnableSteps();

  void Redraw();
  // Takes the code and name of a grid row; false when the list is closed or the row holds no code.
  bool TakeStock(int row);
  void DrawCurrentStock();
  FlexGrid* Grid() const;

  Workspace& ws_;
  // The frmResult adopted, held as the QWidget it still is while it is destroyed.
  QPointer<QWidget> list_;
  int16_t searchSlot_ = -1;  // the list's search day, kept while the list is closed
  int readoutSlot_ = 0;
  std::vector<PriceRecord> stored_;  // the price file of the stock drawn, as stored: its days without trade
  bool shown_ = false;               // a stock was drawn
  bool ownStock_ = false;            // the stock was opened by its code: redraws keep it
  ChartOptions options_;
  QtDialogs qtDialogs_;
  Dialogs& dialogs_;
};

}  // namespace kestrova
