/*
 * Paints lines of fields onto a paged device with one QPainter, starting a new page when the next
 * line would pass the device's height. When the system has no default printer, it falls back to a
 * PDF file chosen through the dialogs.
 */
#include "ui/result_printer.h"

#include <QFontMetricsF>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>

#include "ui/platform/desktop.h"

namespace kestrova {

namespace {

constexpr double kPrintPoints = 10;
const char* const kPrintTitle = "印刷";
const char* const kNoPrinterText = "プリンターがありません。\n代わりにPDFファイルに保存しますか？";

bool PaintLines(const std::vector<PrintLine>& lines, QPainter& painter, QPagedPaintDevice& device) {
  painter.setFont(GothicFont(kPrintPoints));
  // The metrics are taken for the device, so the line height and the unit are in the same device
  // units as the painter's coordinates.
  QFontMetricsF metrics(painter.font(), &device);
  double unit = metrics.horizontalAdvance('1');
  double y = 0;
  for (const PrintLine& line : lines) {
    // Only a line after the first on a page can move to a new page. A line taller than the page is
    // still drawn once instead of asking for new pages without end.
    if (y > 0 && y + metrics.height() > device.height()) {
      if (!device.newPage()) return false;
      y = 0;
    }
    for (const PrintField& field : line) {
      painter.drawText(QPointF(field.position * unit, y + metrics.ascent()), QString::fromStdString(field.text));
    }
    y += metrics.height();
  }
  return true;
}

}  // namespace

bool PrintLines(const std::vector<PrintLine>& lines, QPagedPaintDevice& device) {
  QPainter painter;
  if (!painter.begin(&device)) return false;
  if (!PaintLines(lines, painter, device)) {
    // Only a QPrinter is aborted; for any other paged device the failure is just returned.
    if (auto* printer = dynamic_cast<QPrinter*>(&device)) printer->abort();
    return false;
  }
  return painter.end();
}

void PrintOnDefaultPrinter(const std::vector<PrintLine>& lines, Dialogs& dialogs, const std::string& suggestedPdf) {
  QPrinterInfo info = QPrinterInfo::defaultPrinter();
  if (!info.isNull()) {
    QPrinter printer(info, QPrinter::HighResolution);
    PrintLines(lines, printer);
    return;
  }
  if (!dialogs.MessageBox(kNoPrinterText, kPrintTitle, MessageButtons::kOkCancel)) return;
  std::string path = dialogs.SaveFileName("PDFで保存", dialogs.SavePlace(suggestedPdf), "PDF (*.pdf)");
  if (path.empty()) return;
  QPrinter pdf(QPrinter::HighResolution);
  pdf.setOutputFormat(QPrinter::PdfFormat);
  pdf.setOutputFileName(QString::fromStdString(path));
  if (!PrintLines(lines, pdf)) {
    dialogs.MessageBox("ファイルに書き込めません: " + path, kPrintTitle, MessageButtons::kOk);
    return;
  }
  dialogs.ConfirmSaved(path, kPrintTitle);
}

}  // namespace kestrova
