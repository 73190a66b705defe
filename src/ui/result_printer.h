#pragma once
// Printing lines of fields in "ＭＳ ゴシック" 10 points, a field at position k starting k times the
// width of "1" from the left edge of the printable area, lines that do not fit continuing on the next
// page.

#include <string>
#include <vector>

#include "ui/platform/dialogs.h"
#include "ui/print_layout.h"

class QPagedPaintDevice;

namespace kestrova {

// One document on the device; false at the first failure, which leaves a printer's job abandoned.
bool PrintLines(const std::vector<PrintLine>& lines, QPagedPaintDevice& device);
// The same on the system's default printer. Without one it says so and offers to save the document as
// a PDF file instead, chosen through the file dialog of `dialogs` with `suggestedPdf` offered where
// Dialogs::SavePlace puts it; the saved PDF is confirmed with its path, one that cannot be written is
// named in a message.
void PrintOnDefaultPrinter(const std::vector<PrintLine>& lines, Dialogs& dialogs, const std::string& suggestedPdf);

}  // namespace kestrova
