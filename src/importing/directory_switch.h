#pragma once
// Replacing a data directory as a whole: the new contents are written into a folder beside it and
// exchanged with it in one rename, so that the directory holds either all old or all new files,
// whatever happens to the program or the disk meanwhile.

#include <string>

#include "data/import_marker.h"
#include "data/status.h"

namespace kestrova {

enum class DirectoryState { kMissing, kEmpty, kImported, kForeign, kNotADirectory };

// `dir` ends in '/'.
DirectoryState InspectDataDirectory(const std::string& dir);

// Whether an import may write the directory `dir` (as the user named it) in its state: not a file,
// and one that an import wrote unless `force`.
Status CheckTarget(const std::string& dir, DirectoryState state, bool force);

// Whether `dir` (ending in '/', symbolic links followed) can be replaced by a folder made beside it:
// it is no mount point, and its parent, created when missing, takes a new folder. The messages name
// the directory as `shown`, as the user named it.
Status CheckReplaceable(const std::string& dir, const std::string& shown);

// Whether `dir` (ending in '/') holds no mount point of another file system, whose files the
// replaced directory would take with it; the message names the directory as `shown` and the mount.
Status CheckNoMountInside(const std::string& dir, const std::string& shown);

class StagingDirectory {
 public:
  // A fresh folder beside `dir` (ending in '/'); leftovers of runs that were killed are removed. The
  // caller holds the directory's writer lock.
  explicit StagingDirectory(std::string dir);
  // Removes the folder unless it was switched in.
  ~StagingDirectory();
  StagingDirectory(const StagingDirectory&) = delete;
  StagingDirectory& operator=(const StagingDirectory&) = delete;

  Status Create();
  // The folder as a data-directory prefix, ending in '/'.
  const std::string& path() const { return staging_; }
  // Takes over every entry of the old directory that the import does not write (the result file,
  // the user's own files, folders and links) as it is, flushes the new files to the disk, then
  // exchanges the folder with the directory and removes the old one.
  Status SwitchIn();

 private:
  Status CarryOverForeignEntries();

  std::string dir_, staging_;
  bool switched_ = false;
};

}  // namespace kestrova
