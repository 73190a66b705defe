/*
 * Draws one stock's price chart and the window that shows it. DrawStockChart takes the price range
 * of the slots from ChartFirstSlot to the last bar. It widens the scale downward for a volume pane
 * or, on monthly bars, a band of year labels. Then it draws, in order, the ticks, the date axis,
 * the volume, the candles, the averages and the search-day marker. frmResChart steps through the
 * rows of a frmResult list's grid with its buttons and keys, or charts a stock the user names by
 * code (ownStock_). DrawCurrentStock loads the stock's bars into the shared workspace before
 * drawing. The volume and average switches are saved as chart options whenever they change.
 */
#include "ui/frm_res_chart.h"

#include <QFontMetricsF>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>
#include <algorithm>

#include "data/bar_series.h"
#include "data/calendar.h"
#include "data/data_writer.h"
#include "ui/chart_colors.h"
#include "ui/chart_settings.h"
#include "ui/data_reading.h"
#include "ui/frm_result.h"
#include "ui/platform/desktop.h"
#include "ui/platform/flex_grid.h"
#include "ui/platform/picture_box.h"
#include "ui/result_rules.h"
#include "ui/stock_chart.h"
#include "ui/stock_opener.h"

namespace kestrova {

namespace {

// In twips. The picture starts here in both the constructor and Redraw.
constexpr int kPictureTopTwips = 840;
constexpr int kTopLabelLines = 2;  // the month numbers, and the search day's date below them
const QColor kYearColor(128, 128, 128);
const QColor kTextColor(0, 0, 0);
const QColor kControlColor(192, 255, 192);
const char* const kNoPricesNote = "株価データがありません。";
// The 5-, 25- and 75-bar averages: orange, green and purple, clear of the candles' red and blue.
const std::array<QColor, kAverageBars.size()> kAverageColors = {QColor(255, 128, 0), QColor(0, 160, 0),
                                                                QColor(128, 0, 192)};

QRadioButton* MakeOption(QFrame* frame, const char* caption, int left) {
  auto* option = new QRadioButton(caption, frame);
  option->setGeometry(TwipRect(left, 240, 975, 315));
  SetBackColor(option, kControlColor);
  return option;
}

// Each label right-aligned on the right edge and centred on its value, its line running up to it.
void DrawTicks(PictureBox& picture, const PriceScale& scale) {
  for (double v : TickValues(scale.top, scale.bottom)) {
    QString label = QString::fromStdString(TickLabel(v));
    // The label is right-aligned at the picture's right edge, and its grid line stops where the
    // label begins.
    double left = kChartPictureWidth - picture.TextWidth(label);
    picture.SetCurrentPosition(left, v - picture.TextHeight(label) / 2);
    picture.KeepTextInside(label);  // the top label stays whole at the upper edge
    picture.Print(label);
    picture.Line(0, v, left, v, kTextColor);
  }
}

void DrawCandles(PictureBox& picture, const std::vector<Candle>& candles) {
  for (const Candle& candle : candles) {
    QColor color = candle.up ? kRisingColor : kFallingColor;
    float right = candle.x + kChartSlotWidth, wickX = candle.x + kChartSlotWidth / 2;
    // The outline goes first and the wicks over it. Only falling candles are then filled, which
    // covers any wick line inside a falling body while rising bodies stay hollow.
    picture.Box(candle.x, candle.open, right, candle.close, color, false);
    for (const Wick& wick : candle.wicks) picture.Line(wickX, wick.from, wickX, wick.to, color);
    if (!candle.up) picture.Box(candle.x, candle.open, right, candle.close, color, true);
  }
}

// The date one text line below the top edge, ending at the slot's left edge; the line a third into it.
void DrawSearchMarker(PictureBox& picture, const SearchMarker& marker, const PriceScale& scale) {
  QString date = QString::fromStdString(marker.date);
  picture.SetCurrentPosition(marker.x - picture.TextWidth(date), scale.top + picture.TextHeight(date));
  picture.KeepTextInside(date);
  picture.Print(date);
  float x = marker.x + kChartSlotWidth / 3;
  picture.Line(x, scale.top, x, scale.bottom, kDayLineColor);
}

// The pane's upper edge in grey, the bars in the colour of their candles, and the highest volume at the
// right edge, centred on the height of the highest bar.
void DrawVolumePane(PictureBox& picture, const BarSeries& bars, const std::vector<PriceRecord>& stored, int first,
                    const VolumeLayout& pane) {
  int lastBar = static_cast<int>(bars.LastBar);
  picture.Line(0, pane.paneTop, kChartPictureWidth, pane.paneTop, kYearColor);
  std::vector<VolumeBar> volumeBars = VolumeBars(bars, stored, first, lastBar, pane);
  for (const VolumeBar& bar : volumeBars) {
    QColor color = bar.up ? kRisingColor : kFallingColor;
    picture.Box(bar.x, pane.paneBase, bar.x + kVolumeBarWidth, bar.top, color, true);
  }
  // With no bars there is no label, and max_element over an empty vector would return end(), so
  // this guards the dereference below.
  if (volumeBars.empty()) return;
  // The scale's top is above its bottom in value, so the bar with the greatest top is the tallest.
  float highestTop = std::max_element(volumeBars.begin(), volumeBars.end(), [](const VolumeBar& a, const VolumeBar& b) {
                       return a.top < b.top;
                     })->top;
  // The label shows the highest volume of the shown slots, not the bar height in chart units.
  QString label = QString::fromStdString(TickLabel(HighestVolume(bars, stored, first, lastBar)));
  picture.SetCurrentPosition(kChartPictureWidth - picture.TextWidth(label), highestTop - picture.TextHeight(label) / 2);
  picture.KeepTextInside(label);
  picture.Print(label);
}

// Each average as a line through the middle of the slots where it has a value.
void DrawAverages(PictureBox& picture, const BarSeries& bars, int first) {
  for (std::size_t i = 0; i < kAverageBars.size(); ++i) {
    std::vector<LinePoint> line =
        AverageLine(MovingAverage(kAverageBars[i], bars), first, static_cast<int>(bars.LastBar));
    for (std::size_t p = 1; p < line.size(); ++p) {
      picture.Line(line[p - 1].x, line[p - 1].y, line[p].x, line[p].y, kAverageColors[i]);
    }
  }
}

// A scale from 0 to 1 keeps the date axis where it always stands; the note sits in the middle.
void DrawEmptyChart(PictureBox& picture, const Workspace& ws, int first) {
  PriceScale unit{1, 0};
  picture.Scale(0, unit.top, kChartPictureWidth, unit.bottom);
  // The date axis is still drawn across the unit scale, so the dates stand where they would with
  // prices.
  DrawDateAxis(ws.TimeFrame, picture, ws.calendar, unit.top, unit.bottom, first, kSlots);
  QString note = kNoPricesNote;
  picture.SetCurrentPosition((kChartPictureWidth - picture.TextWidth(note)) / 2, 0.5 - picture.TextHeight(note) / 2);
  picture.Print(note);
}

}  // namespace

void DrawStockChart(PictureBox& picture, const Workspace& ws, int searchSlot, const ChartOptions& options,
                    const std::vector<PriceRecord>& stored) {
  const BarSeries& bars = ws.bars;
  int first = ChartFirstSlot(bars.LastBar);
  int lastBar = static_cast<int>(bars.LastBar);
  PriceScale scale = ChartPriceRange(bars, first, lastBar);
  // A range that is not strictly descending, whether flat or NaN, falls to the empty chart with
  // its note.
  if (!(scale.top > scale.bottom)) {
    DrawEmptyChart(picture, ws, first);
    return;
  }
  // One text line as a share of the picture height: a 15-pixel line in a 300-pixel picture gives
  // 0.05. The max() keeps a zero-height picture from dividing by zero.
  double lineShare = QFontMetricsF(picture.font()).height() / std::max(picture.height(), 1);
  float bottomEdge = scale.bottom;
  std::optional<VolumeLayout> pane;
  if (options.volume) {  // the pane under the candles, the year labels in a band of their own below it
    pane = VolumePaneLayout(scale, lineShare);
    bottomEdge = pane->bottomEdge;
  } else if (ws.TimeFrame == kMonthly) {  // a band for the year labels below the lowest candle
    bottomEdge = ChartBottomEdge(scale, lineShare);
  }
  // bottomEdge can lie below scale.bottom, so the picture's scale includes the pane or the year
  // band.
  picture.Scale(0, scale.top, kChartPictureWidth, bottomEdge);
  DrawTicks(picture, scale);
  // The dividers run down to bottomEdge, through the volume pane.
  DrawDateAxis(ws.TimeFrame, picture, ws.calendar, scale.top, bottomEdge, first, kSlots);
  // The pane is drawn before the candles, which are drawn over it.
  if (pane) DrawVolumePane(picture, bars, stored, first, *pane);
  DrawCandles(picture, ChartCandles(bars, first, lastBar));
  if (options.averages) DrawAverages(picture, bars, first);
  if (std::optional<SearchMarker> marker = ChartSearchMarker(ws.TimeFrame, ws.calendar, bars, searchSlot, first)) {
    DrawSearchMarker(picture, *marker, scale);
  }
}

void DrawDateAxis(int16_t timeFrame, PictureBox& picture, const Calendar& calendar, float top, float bottom, int first,
                  int last) {
  // Dotted for every divider. The solid style is restored at the end, because the candles and
  // averages are drawn after this call.
  picture.SetDrawStyle(PictureBox::DrawStyle::kDot);
  for (const DateDivider& divider : DateAxisDividers(timeFrame, calendar, first, last)) {
    QString label = QString::fromStdString(divider.label);
    picture.Line(divider.x, bottom, divider.x, top, divider.grey ? kYearColor : kTextColor);
    picture.SetForeColor(divider.yearLabel ? kYearColor : kTextColor);
    picture.SetCurrentPosition(divider.labelX, divider.yearLabel ? bottom - picture.TextHeight(label) : top);
    if (divider.x < kChartPictureWidth) picture.KeepTextInside(label);  // a divider in view keeps its label whole
    picture.Print(label);
    // The text colour is reset after each divider, so only year labels print in grey.
    picture.SetForeColor(kTextColor);
  }
  picture.SetDrawStyle(PictureBox::DrawStyle::kSolid);
}

frmResChart::frmResChart(Workspace& ws, frmResult* list, QWidget* parent, Dialogs* dialogs)
    : QWidget(parent, Qt::Window),
      Label1(new QLabel(this)),
      Frame1(new QFrame(this)),
      Option1{MakeOption(Frame1, "日足", 120), MakeOption(Frame1, "週足", 1320), MakeOption(Frame1, "月足", 2520)},
      Command1{ColoredButton(this, "前銘柄", TwipRect(7800, 120, 1215, 375), kControlColor),
               ColoredButton(this, "次銘柄", TwipRect(9120, 120, 1215, 375), kControlColor)},
      Picture1(new PictureBox(this)),
      Readout(new Crosshair(Picture1, kTopLabelLines)),
      ws_(ws),
      options_(ReadChartOptions()),
      dialogs_(dialogs ? *dialogs : qtDialogs_) {
  // Message boxes from the window's own dialogs appear over this window.
  qtDialogs_.SetParent(this);
  // Closing the window destroys it.
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowTitle("チャート");
  setFont(GothicFont(9.75));
  resize(TwipSize(10455, 6525));
  SetBackColor(this, QColor(224, 224, 224));
  Label1->move(Twips(120), Twips(120));
  SetBackColor(Label1, QColor(255, 192, 192));
  Frame1->setGeometry(TwipRect(3960, 0, 3615, 735));
  Frame1->setFrameStyle(QFrame::Box | QFrame::Sunken);
  SetBackColor(Frame1, QColor(224, 224, 224));
  Picture1->setGeometry(TwipRect(0, kPictureTopTwips, 8775, 4095));
  Picture1->SetForeColor(kTextColor);
  for (int Index = 0; Index < static_cast<int>(Option1.size()); ++Index) {
    // toggled fires for the option being unchecked too. Acting only on `checked` runs
    // Option1_Click once per switch.
    connect(Option1[Index], &QRadioButton::toggled, this, [this, Index](bool checked) {
      if (checked) Option1_Click(Index);
    });
    ReturnFocusAfterClick(Option1[Index], Picture1);
  }
  for (int Index = 0; Index < static_cast<int>(Command1.size()); ++Index) {
    connect(Command1[Index], &QPushButton::clicked, this, [this, Index] { Command1_Click(Index); });
    ReturnFocusAfterClick(Command1[Index], Picture1);
  }
  ReturnFocusOnActivation(Picture1);
  // Move events arrive without a button held, so the readout follows the pointer.
  Picture1->setMouseTracking(true);
  connect(Picture1, &PictureBox::MouseMove, this,
          [this](Qt::MouseButtons, double x, double y) { Picture1_MouseMove(x, y); });
  AddShortcuts();
  // Called last because EnableSteps uses Command1, which must exist by then.
  SetList(list);
}

// Window shortcuts, so that they work whichever control has the focus (the option buttons would
// otherwise take the arrows).
void frmResChart::AddShortcuts() {
  // Left and PageUp go to the previous row, Right and PageDown to the next.
  for (int key : {Qt::Key_Left, Qt::Key_PageUp}) AddShortcut(QKeySequence(key), [this] { Command1_Click(0); });
  for (int key : {Qt::Key_Right, Qt::Key_PageDown}) AddShortcut(QKeySequence(key), [this] { Command1_Click(1); });
  const int frameKeys[] = {Qt::Key_D, Qt::Key_W, Qt::Key_M};
  for (int Index = 0; Index < static_cast<int>(Option1.size()); ++Index) {
    // D, W and M check an option, and its toggled handler reloads the calendar and redraws.
    AddShortcut(QKeySequence(frameKeys[Index]), [this, Index] { Option1[Index]->setChecked(true); });
  }
  // Shift with an arrow moves the readout one slot instead of changing the stock.
  AddShortcut(QKeySequence(Qt::SHIFT | Qt::Key_Left), [this] { StepReadout(-1); });
  AddShortcut(QKeySequence(Qt::SHIFT | Qt::Key_Right), [this] { StepReadout(1); });
  AddShortcut(QKeySequence(Qt::Key_Escape), [this] { close(); });
  AddShortcut(QKeySequence(Qt::Key_V), [this] { ToggleVolume(); });
  AddShortcut(QKeySequence(Qt::Key_A), [this] { ToggleAverages(); });
  AddShortcut(QKeySequence(Qt::CTRL | Qt::Key_G), [this] { OpenStockByCode(); });
}

void frmResChart::ToggleVolume() {
  // The switch is saved at once and the chart is redrawn with it.
  options_.volume = !options_.volume;
  SaveChartOptions(options_);
  DrawCurrentStock();
}

void frmResChart::ToggleAverages() {
  options_.averages = !options_.averages;
  SaveChartOptions(options_);
  DrawCurrentStock();
}

void frmResChart::OpenStockByCode() {
  // Nothing happens when AskForStock returns no stock.
  if (std::optional<StockChoice> stock = AskForStock(ws_.DataDir, dialogs_, this)) OpenStock(*stock);
}

void frmResChart::OpenStock(const StockChoice& stock) {
  ChartCode = stock.code;
  ChartName = QString::fromStdString(stock.name);
  // No list row gives this stock a search close, so 0 goes to the readout.
  ChartSearchClose = 0;
  // ownStock_ keeps Redraw from replacing this stock with the grid's current row.
  ownStock_ = true;
  shown_ = true;
  // A hidden window goes through Open instead of drawing here.
  if (!isVisible()) return Open();
  DrawCurrentStock();
  raise();
  activateWindow();
}

void frmResChart::AddShortcut(const QKeySequence& keys, const std::function<void()>& action) {
  auto* shortcut = new QShortcut(keys, this);
  connect(shortcut, &QShortcut::activated, this, action);
}

void frmResChart::Open() {
  CentreOnScreen(this);
  Option1[0]->setChecked(true);
  show();
}

void frmResChart::SetList(frmResult* list) {
  // Signals are connected only for a new, non-null list, so passing the same list again does not
  // connect them twice.
  bool adopted = list && list != list_.data();
  list_ = list;
  // Adopting a list drops a stock opened by code, so the next Redraw follows the grid row.
  if (list) ownStock_ = false;
  if (list) searchSlot_ = list->SearchSlot();
  if (adopted) {
    // Sorting and deleting rebuild the rows: the ends of the list may have moved.
    connect(list->MSFlexGrid1->model(), &QAbstractItemModel::modelReset, this, &frmResChart::EnableSteps);
    connect(list, &QObject::destroyed, this, [this](QObject* gone) {
      if (list_.data() == gone) list_ = nullptr;  // not left to the guard, which may clear after this
      EnableSteps();
    });
  }
  EnableSteps();
}

void frmResChart::EnableSteps() {
  FlexGrid* grid = Grid();
  Command1[0]->setEnabled(grid && ChartRow > 1);
  // Row 0 is the header. With 5 rows (header plus 4 stocks), ChartRow 4 disables next and ChartRow
  // 1 disables previous.
  Command1[1]->setEnabled(grid && ChartRow < grid->Rows() - 1);
}

void frmResChart::Picture1_MouseMove(double x, double y) {
  if (!shown_) return;
  // Outside the chart's slots the readout is hidden, and readoutSlot_ returns to 0 as the starting
  // point for StepReadout.
  std::optional<int> slot = ChartSlotAt(x, ChartFirstSlot(ws_.bars.LastBar), static_cast<int>(ws_.bars.LastBar));
  if (!slot) {
    Readout->hide();
    readoutSlot_ = 0;
    return;
  }
  ShowReadout(*slot, y);
}

void frmResChart::StepReadout(int step) {
  if (!shown_) return;
  int lastBar = static_cast<int>(ws_.bars.LastBar);
  int slot = ChartReadoutStep(ws_.bars, readoutSlot_, step, ChartFirstSlot(ws_.bars.LastBar), lastBar);
  // Only a positive slot is shown, with the readout at that slot's adjusted close.
  if (slot > 0) ShowReadout(slot, ws_.bars.AdjClose[slot]);
}

void frmResChart::ShowReadout(int slot, double y) {
  readoutSlot_ = slot;
  // The readout stands in the middle of the slot.
  double x = ChartSlotX(slot, ChartFirstSlot(ws_.bars.LastBar)) + kChartSlotWidth / 2;
  bool traded = !StoredWithoutTrade(stored_, slot);
  std::string text = ChartReadoutText(ws_.calendar, ws_.bars, slot, ChartSearchClose, traded);
  if (options_.averages) {
    std::array<Series, kAverageBars.size()> averages;
    // The averages are computed again for each readout, from the bars now loaded.
    for (std::size_t i = 0; i < kAverageBars.size(); ++i) averages[i] = MovingAverage(kAverageBars[i], ws_.bars);
    text += AverageReadoutText(averages, slot);
  }
  Readout->Show(x, y, QString::fromStdString(text));
}

void frmResChart::resizeEvent(QResizeEvent*) { Redraw(); }

void frmResChart::changeEvent(QEvent* event) {
  if (RestoresFromMinimised(this, event)) Redraw();
  QWidget::changeEvent(event);
}

void frmResChart::Option1_Click(int Index) {
  DataDirReading reading(ws_.DataDir, this);
  // The options are daily, weekly and monthly in that order, taken as consecutive values from
  // kDaily.
  ws_.TimeFrame = static_cast<int16_t>(kDaily + Index);
  LoadCalendar(ws_.DataDir, ws_.TimeFrame, ws_.calendar);
  Redraw();
}

// Next stops at the last data row and previous at the first; a chart left on a row that a deletion
// removed steps back onto the list.
void frmResChart::Command1_Click(int Index) {
  FlexGrid* grid = Grid();
  if (!grid) return;
  int last = grid->Rows() - 1;
  int row = ChartRow;
  if (Index == 1 && ChartRow < last) row = ChartRow + 1;
  // The min() moves a chart left below the list back onto it. ChartRow 7 with last row 4 goes to
  // row 4.
  if (Index == 0 && ChartRow > 1) row = std::min(ChartRow - 1, last);
  // Nothing happens when the row is unchanged: at either end, or with no data rows.
  if (row == ChartRow || row < 1) return;
  // The whole data row is selected; TakeStock then reads columns 1 to 3 of it.
  grid->SetSelection(row, 1, row, grid->Cols() - 1);
  // The chart is redrawn only when the row gives a code.
  if (TakeStock(row)) DrawCurrentStock();
}

// The stock of the grid's current row; while the list is closed or that row was emptied, the stock
// drawn last.
void frmResChart::Redraw() {
  if (IsMinimisedOrFlat(this)) return;
  int top = Twips(kPictureTopTwips);
  // The height is kept at least 1 pixel.
  Picture1->setGeometry(0, top, width(), std::max(height() - top, 1));
  // When TakeStock fails, the stock drawn last stays in place.
  if (FlexGrid* grid = Grid(); grid && !ownStock_) TakeStock(grid->Row());
  DrawCurrentStock();
}

bool frmResChart::TakeStock(int row) {
  FlexGrid* grid = Grid();
  if (!grid || row < 1 || row >= grid->Rows()) return false;
  std::optional<int16_t> code = ChartCodeOf(grid->TextMatrix(row, 1).toStdString());
  if (!code) return false;
  ChartRow = static_cast<int16_t>(row);
  ownStock_ = false;
  shown_ = true;
  ChartCode = *code;
  ChartName = grid->TextMatrix(row, 2);
  // A search close that is not a number becomes 0.
  ChartSearchClose = static_cast<float>(CellNumber(grid->TextMatrix(row, 3).toStdString()).value_or(0));
  return true;
}

void frmResChart::DrawCurrentStock() {
  // Nothing is drawn before the first stock is taken.
  if (!shown_) return;
  DataDirReading reading(ws_.DataDir, this);
  Label1->setText(QString::number(ChartCode) + ChartName);
  Label1->adjustSize();
  // ws_.bars is the same series the main window's breadth drawing fills; the code is set before
  // LoadBarSeries reads into it.
  ws_.bars.CurrentCode = ChartCode;
  LoadBarSeries(ws_.DataDir, ws_.TimeFrame, ws_.bars);
  AdjustBarSeries(ws_.bars);
  // The raw records feed the volume pane and the readout's traded check; the bars above are
  // adjusted.
  stored_ = ReadPriceRecords(ws_.DataDir, ws_.TimeFrame, ChartCode);
  Picture1->Cls();
  DrawStockChart(*Picture1, ws_, searchSlot_, options_, stored_);
  // The readout is hidden because its slot may not match the new drawing.
  Readout->hide();
  readoutSlot_ = 0;
  EnableSteps();
}

// list_ is null once the list is destroyed, and then there is no grid.
FlexGrid* frmResChart::Grid() const { return list_ ? static_cast<frmResult*>(list_.data())->MSFlexGrid1 : nullptr; }

}  // namespace kestrova
