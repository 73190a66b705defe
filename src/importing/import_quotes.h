#pragma once
// Builds a data directory from the exchange's daily quotes, or rolls an imported one forward with
// newer quotes: calendars, the price files of every stock and of the market series 1004, 1014 and
// 1015 in the three time frames, the stock table and the name files. Importing a history and then
// its later days one by one gives the same directory as importing everything at once.
//
// The import is a pipeline of stages, each in its own files, in the order the data flows:
//   read the inputs    quote_inputs: csv_reader → quote_layout → quote_rows → quote_files → quote_set,
//                      and name_file for the names
//   plan               old_directory, build_plan (the merged days and each time frame's slots),
//                      plan_checks
//   daily bars         day_bars, with the factors folded (market/factor_folds)
//   derived series     frame_records (days, weeks, months), market/composite_index (1004),
//                      breadth_series (1014, 1015)
//   write              directory_builder (partial days and price jumps: quote_checks), through
//                      background_writer
//   swap in            directory_switch, under import_lock
// ImportQuotes below drives them for a directory; quote_history.h drives them for the walk-forward's
// daily markets.

#include <chrono>
#include <functional>
#include <string>

#include "data/status.h"
#include "importing/import_lock.h"
#include "importing/import_summary.h"
#include "importing/quote_files.h"
#include "importing/quote_inputs.h"

namespace kestrova {

struct ImportOptions {
  std::string dataDir;  // created when missing; a missing trailing '/' is added
  QuoteInputs inputs;
  bool force = false;   // allows writing into a directory the import did not write
  bool noWait = false;  // fails at once while another import or a reader holds the directory
  std::chrono::milliseconds readerWait = kReaderWait;  // how long to wait for readers before the exchange
  std::function<void(const QuoteProgress&)> onProgress;
  WaitNotice onWait;  // a line saying what the import waits for
};

// Reads and checks every input before the directory is touched; fails with one line naming the
// file, line and column at fault, and then leaves the directory exactly as it was. Holds the
// directory's writer lock for the whole run and its read lock alone while it exchanges the directory.
Status ImportQuotes(const ImportOptions& options, ImportSummary& summary);

}  // namespace kestrova
