#pragma once
// Printing lines of fields in "ＭＳ ゴシック" 10 points, a field at position k starting k times the
// width of "1" from the left edge of the printable area, lines that do not fit continuing on the next
// page.

#include <vector>

#include "ui/print_layout.h"

class QPagedPaintDevice;

namespace kestrova {

// One document on the device; false at the first failure, which leaves a printer's job abandoned.
bool PrintLines(const std::vector<PrintLine>& lines, QPagedPaintDevice& device);
// The same on the system's default printer; without one it ends at once.
void PrintOnDefaultPrinter(const std::vector<PrintLine>& lines);

}  // namespace kestrova
