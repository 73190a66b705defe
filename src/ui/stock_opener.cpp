/*
 * Asks the user for a stock through Dialogs and opens it in a chart window. AskForStock turns away
 * blank typing, looks the stock up while a DataDirReading hold is alive, reports a read failure or
 * an empty result in a message box, and returns the single match or the one picked from a list.
 * OpenStockChart reuses a visible chart window among owner's direct children, or creates one, and
 * hands it the stock.
 */
#include "ui/stock_opener.h"

#include <QWidget>
#include <string>
#include <vector>

#include "ui/data_reading.h"
#include "ui/frm_res_chart.h"

namespace kestrova {

namespace {

const char* const kTitle = "銘柄コードで開く";
const char* const kPrompt = "銘柄コード、または銘柄名の始めを入力してください。";
const char* const kChoosePrompt = "当てはまる銘柄が複数あります。開く銘柄を選んでください。";

}  // namespace

std::optional<StockChoice> AskForStock(const std::string& dataDir, Dialogs& dialogs, QWidget* reading) {
  std::string typed = dialogs.InputBox(kPrompt, kTitle, "");
  // Typing that normalizes to nothing, full-width blanks included, ends the dialog without a
  // search; FindStocks still receives the text as typed.
  if (NormalizedTyping(typed).empty()) return std::nullopt;
  std::vector<StockChoice> found;
  Status status = Status::Ok();
  {
    DataDirReading hold(dataDir, reading);
    status = FindStocks(dataDir, typed, found);
  }
  if (!status) {
    dialogs.MessageBox(status.message(), kTitle, MessageButtons::kOk);
    return std::nullopt;
  }
  if (found.empty()) {
    dialogs.MessageBox("「" + typed + "」に当たる銘柄は銘柄表にありません。", kTitle, MessageButtons::kOk);
    return std::nullopt;
  }
  if (found.size() == 1) return found.front();
  std::vector<std::string> items;
  for (const StockChoice& stock : found) items.push_back(stock.Text());
  int chosen = dialogs.ChooseItem(kChoosePrompt, kTitle, items);
  // Any index outside found, negative ones included, counts as no choice.
  if (chosen < 0 || chosen >= static_cast<int>(found.size())) return std::nullopt;
  return found[chosen];
}

void OpenStockChart(Workspace& ws, Dialogs& dialogs, QWidget* owner, frmResult* list) {
  std::optional<StockChoice> stock = AskForStock(ws.DataDir, dialogs, owner);
  if (!stock) return;
  frmResChart* chart = nullptr;  // a chart closed a moment ago is gone, though not yet deleted
  // Only direct children are searched and hidden ones are passed over; when several are visible,
  // the last one listed is used.
  for (frmResChart* open : owner->findChildren<frmResChart*>(QString(), Qt::FindDirectChildrenOnly)) {
    if (open->isVisible()) chart = open;
  }
  if (!chart) chart = new frmResChart(ws, list, owner, &dialogs);
  chart->OpenStock(*stock);
}

}  // namespace kestrova
