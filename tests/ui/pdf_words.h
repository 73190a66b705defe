#pragma once
// The words of a PDF with where they start, as pdftotext (package poppler-utils) finds them.

#include <string>
#include <vector>

namespace kestrova::testing {

struct PdfWord {
  std::string text;
  double xMin = 0;  // points from the page's left edge
};

// The words of each line of a one-page PDF, top to bottom; nothing, with a test failure, when
// pdftotext cannot read the file.
std::vector<std::vector<PdfWord>> PdfLines(const std::string& pdfPath);

}  // namespace kestrova::testing
