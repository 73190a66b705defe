/*
 * Runs pdftotext with -bbox on the PDF, parses each word and its coordinates out of the output,
 * and groups the words into lines.
 */
#include "pdf_words.h"

#include <gtest/gtest.h>

#include <QProcess>
#include <cmath>
#include <map>
#include <regex>

namespace kestrova::testing {

std::vector<std::vector<PdfWord>> PdfLines(const std::string& pdfPath) {
  QProcess pdftotext;
  pdftotext.start("pdftotext", {"-bbox", QString::fromStdString(pdfPath), "-"});
  if (!pdftotext.waitForFinished() || pdftotext.exitCode() != 0) {
    ADD_FAILURE() << "pdftotext (package poppler-utils) cannot read " << pdfPath;
    return {};
  }
  std::string html = pdftotext.readAllStandardOutput().toStdString();
  std::regex word(R"re(<word xMin="([0-9.]+)" yMin="([0-9.]+)" xMax="[0-9.]+" yMax="[0-9.]+">([^<]*)</word>)re");
  std::map<long, std::vector<PdfWord>> byLine;
  for (auto it = std::sregex_iterator(html.begin(), html.end(), word); it != std::sregex_iterator(); ++it) {
    // Words whose yMin rounds to the same point share a line; for example, 71.6 and 72.4 both get
    // key 72. The map keeps its keys ascending, so lines come top to bottom and words keep
    // pdftotext's order.
    byLine[std::lround(std::stod((*it)[2]))].push_back({(*it)[3], std::stod((*it)[1])});
  }
  std::vector<std::vector<PdfWord>> lines;
  for (auto& [y, line] : byLine) lines.push_back(std::move(line));
  return lines;
}

}  // namespace kestrova::testing
