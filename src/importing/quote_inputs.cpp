/*
 * Gathers the files of an import and reads every input into a QuoteSet and a Listing. First,
 * folder inputs are expanded to their sorted *.csv files, and duplicates are refused before
 * anything is read. Then the names file fills the listing, and the index file and each quote file
 * go through one QuoteFileReader. The rows are sorted by date last. The first failing step stops
 * the import, and its status is tagged with the file at fault.
 */
#include "importing/quote_inputs.h"

#include <algorithm>
#include <filesystem>

#include "importing/name_file.h"
#include "importing/quote_files.h"
#include "importing/quote_set.h"

namespace kestrova {

namespace {

namespace fs = std::filesystem;

// The quote files of the inputs: files as given, and the *.csv files of folders in name order
// without the hidden ones (names beginning with "."). A file named twice is an error.
Status ExpandInputs(const std::vector<std::string>& inputs, std::vector<std::string>& files) {
  for (const std::string& input : inputs) {
    std::error_code ec;
    // Anything that is not a folder, including a path whose check fails, is passed on as a file.
    if (!fs::is_directory(input, ec)) {
      files.push_back(input);
      continue;
    }
    std::vector<std::string> inFolder;
    for (const fs::directory_entry& entry : fs::directory_iterator(input, ec)) {
      std::string name = entry.path().filename().string();
      std::string extension = entry.path().extension().string();
      std::transform(extension.begin(), extension.end(), extension.begin(), ::tolower);
      if (entry.is_regular_file(ec) && extension == ".csv" && name.front() != '.')
        inFolder.push_back(entry.path().string());
    }
    // Sorting the full paths orders one folder's files by name, since they share the folder
    // prefix.
    std::sort(inFolder.begin(), inFolder.end());
    files.insert(files.end(), inFolder.begin(), inFolder.end());
  }
  std::set<fs::path> seen;
  for (const std::string& file : files) {
    std::error_code ec;
    fs::path absolute = fs::absolute(file, ec);
    // Two spellings of one file, such as relative and absolute or through "..", meet at one path.
    // If canonicalising fails, the normalised absolute path is compared instead.
    fs::path same = fs::weakly_canonical(absolute, ec);
    if (ec) same = absolute.lexically_normal();
    if (!seen.insert(same).second) return Status::Fail(file + ": 同じファイルが 2 回指定されています");
  }
  return Status::Ok();
}

}  // namespace

Status ReadQuoteInputs(const QuoteInputs& inputs, const std::function<void(const QuoteProgress&)>& onProgress,
                       QuoteSet& quotes, Listing& listing) {
  std::vector<std::string> files;
  if (Status status = ExpandInputs(inputs.quoteFiles, files); !status) return status;
  QuoteFileReader reader(quotes);
  reader.onProgress = onProgress;
  // The total is known before any file is read, so progress can be counted against it.
  reader.progress.totalFiles = static_cast<int>(files.size());
  reader.rules.refuseMissingOpen = inputs.refuseMissingOpen;
  if (!inputs.namesFile.empty()) {
    if (Status status = ReadNameFile(inputs.namesFile, listing.history, &listing.repeated); !status)
      return status.AtFile(inputs.namesFile);
    listing.names = listing.history.LatestNames();
    listing.funds = listing.history.LatestFunds();
  }
  if (!inputs.indexFile.empty()) {
    if (Status status = reader.ReadIndex(inputs.indexFile); !status) return status.AtFile(inputs.indexFile);
  }
  for (const std::string& file : files) {
    if (Status status = reader.ReadQuotes(file); !status) return status.AtFile(file);
  }
  // Sorting waits until every file is read, because one stock's rows can come from several files.
  return quotes.SortByDate();
}

}  // namespace kestrova
