#pragma once
// 銘柄コードで開く (Ctrl+G): the stock chart of any stock of the table, named by its code or the start
// of its name, from the main window or the chart window.

#include <optional>

#include "data/workspace.h"
#include "ui/platform/dialogs.h"
#include "ui/stock_lookup.h"

class QWidget;

namespace kestrova {

class frmResult;

// Asks for a code or the start of a name and finds the stock: one of several found is chosen from a
// list; nothing found, or a stock table that cannot be read, is said. Nothing when the user cancels.
std::optional<StockChoice> AskForStock(const std::string& dataDir, Dialogs& dialogs, QWidget* reading);

// Asks as AskForStock does and draws the stock in the chart window of `owner` (the main window), which
// is opened when it is not, with `list` as its result list.
void OpenStockChart(Workspace& ws, Dialogs& dialogs, QWidget* owner, frmResult* list);

}  // namespace kestrova
