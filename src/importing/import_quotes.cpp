/*
 * Runs an import from start to end. It checks that the target can be replaced, takes the writer
 * lock and reads the quote inputs. It merges their days with the old directory's and builds the
 * new files and the import marker in a staging folder beside the target. Last, it waits out the
 * readers and exchanges the folder with the directory. Every status returned from the build onward
 * has its internal paths reworded to the directory as the user named it.
 */
#include "importing/import_quotes.h"

#include <cerrno>
#include <filesystem>
#include <set>

#include "data/directory_lock.h"
#include "data/file_io.h"
#include "data/stop_signals.h"
#include "data/workspace.h"
#include "importing/build_plan.h"
#include "importing/directory_builder.h"
#include "importing/directory_switch.h"
#include "importing/old_directory.h"
#include "importing/plan_checks.h"
#include "importing/quote_checks.h"

namespace kestrova {

namespace {

// A message about the files being written, in the words of the directory as the user named it:
// the folder that the new files are written to first is no concern of the user.
Status InUserTerms(const Status& status, const std::string& staging, const std::string& target,
                   const std::string& shown) {
  if (status) return status;
  std::string message = status.message();
  for (const std::string* internal : {&staging, &target}) {
    // The search resumes past the inserted text, so a `shown` that contains `staging` or `target`
    // is not matched again and the loop ends.
    for (std::size_t at = 0; (at = message.find(*internal, at)) != std::string::npos; at += shown.size()) {
      message.replace(at, internal->size(), shown);
    }
  }
  return status.Reworded(message);
}

Status WriteImportMarker(const std::string& dir, bool indexFromFile, const std::set<int>& funds, const HeldFolds& folds,
                         const std::set<int32_t>& partialDays) {
  if (WriteWholeFile(dir + kImportMarkerName, ImportMarkerText(indexFromFile, funds, folds, partialDays)))
    return Status::Ok();
  return Status::Fail("ファイルを書き込めません (" + ErrorReason(errno) + "): " + dir + kImportMarkerName);
}

}  // namespace

Status ImportQuotes(const ImportOptions& options, ImportSummary& summary) {
  std::string dir = options.dataDir;
  // Later paths are made by appending names, so the directory must end in '/': "data" becomes
  // "data/".
  if (dir.empty() || dir.back() != '/') dir += '/';
  summary.dataDir = dir;
  std::string target = ResolveDataDir(dir);
  if (Status status = CheckReplaceable(target, dir); !status) return status;
  DirectoryLock lock(target, true);
  if (Status status = LockForImport(lock, dir, options.noWait, options.onWait); !status) return status;
  // The state is read only once the writer lock is held, so no other import changes it between
  // this check and the switch.
  DirectoryState state = InspectDataDirectory(target);
  if (Status status = CheckTarget(dir, state, options.force); !status) return status;
  if (Status status = CheckNoMountInside(target, dir); !status) return status;

  // The rows wait on the file system that the new directory is written to, beside it.
  QuoteSet quotes(std::filesystem::path(target).parent_path().parent_path().string());
  Listing listing;
  if (Status status = ReadQuoteInputs(options.inputs, options.onProgress, quotes, listing); !status) return status;

  // Only a directory carrying the import marker is read as an old one; an empty or forced foreign
  // directory starts from nothing.
  OldDirectory old = state == DirectoryState::kImported ? ReadOldDirectory(target) : OldDirectory{};
  // The listing's funds replace the old directory's, which are kept when the listing names none.
  // With `includeFunds` nothing is left out of the stock table and the counts.
  const std::set<int>& funds = listing.funds.empty() ? old.funds : listing.funds;
  const std::set<int> leftOut = options.inputs.includeFunds ? std::set<int>() : funds;
  MergedDays days = MergeDays(old, quotes.dates());
  if (Status status = CheckSomethingImported(quotes, days); !status) return status;
  if (Status status = CheckIndexDays(quotes, days, old, options.inputs.indexFile); !status) return status;
  std::vector<int> stocks = AllStocks(old, quotes);
  bool indexFromFile = !options.inputs.indexFile.empty() || old.indexFromFile;
  SummarizeQuotes(quotes, days, stocks, leftOut, summary);
  summary.indexFromStocks = !indexFromFile;
  summary.repeatedNames = listing.repeated;

  StopSignals stopSignals;  // outlives the staging folder: a signal ends the process once it is removed
  StagingDirectory staging(target);
  // The writing runs in this lambda so that each of its statuses passes through InUserTerms once.
  auto writeAndSwitch = [&]() -> Status {
    if (Status status = staging.Create(); !status) return status;
    BuildState built;
    BuildSource source{.oldDir = target,
                       .old = old,
                       .quotes = quotes,
                       .listedNames = listing.names,
                       .days = days,
                       .indexFromFile = indexFromFile,
                       .leftOut = leftOut};
    DirectoryBuilder builder(source, staging.path(), Disk(), built);
    SummarizeFrames(builder.plans(), summary);
    Status build = builder.Build(stocks, options.inputs.allowPartialDays);
    // Partial days are reported even when Build fails, since it refuses them unless they are
    // allowed.
    summary.partialDays = builder.partialDays();
    if (!build) return build;
    summary.priceJumps = builder.jumps();
    summary.filledOpens = builder.filledOpens();
    std::set<int32_t> partialDays = KeptPartialDays(old.partialDays, summary.partialDays, quotes.dates(), days.cutoff,
                                                    builder.plans()[0].slotDates);
    if (Status status = WriteImportMarker(staging.path(), indexFromFile, funds, builder.folds(), partialDays); !status)
      return status;
    // Readers are locked out only after every file and the marker are written, so they wait just
    // for the flush and the exchange.
    if (Status status = LockForExchange(lock, dir, options.noWait, options.readerWait, options.onWait); !status)
      return status;
    Status switched = staging.SwitchIn();
    lock.UnlockReading();  // readers need not wait while the old files are removed
    return switched;
  };
  // The staging object outlives this call, so its destructor removes the folder on failure only
  // after the message is reworded.
  return InUserTerms(writeAndSwitch(), staging.path(), target, dir);
}

}  // namespace kestrova
