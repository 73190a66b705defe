/*
 * Implements ScratchFile over a raw POSIX descriptor. The first Write opens a nameless file under
 * a mutex. After that, writes and reads go straight to pwrite and pread at offsets handed out by
 * Reserve, so threads working on disjoint ranges need no lock. The first failed write stores its
 * errno in error_, after which every Write fails at once and WriteFailure reports that errno.
 * Reads leave their cause in errno for ReadFailure.
 */
#include "data/scratch_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "data/file_io.h"

namespace kestrova {

namespace {

// A file without a name in `folder`: made so where the file system can, else named and unlinked at once.
int OpenNameless(const std::string& folder) {
  // O_TMPFILE makes an unnamed file in the folder. Only the three listed errnos, which a kernel or
  // file system without it gives, fall back to a named file; any other error, such as a missing
  // folder, returns -1 here.
  int fd = ::open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
  if (fd >= 0 || (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL)) return fd;
  std::string name = folder + (folder.empty() || folder.back() != '/' ? "/" : "") + ".kestrova-rows.XXXXXX";
  fd = ::mkostemp(name.data(), O_CLOEXEC);
  // Unlinking at once leaves the descriptor as the only reference, so the file disappears when it
  // is closed.
  if (fd >= 0) ::unlink(name.c_str());
  return fd;
}

}  // namespace

ScratchFile::~ScratchFile() {
  if (fd_ >= 0) ::close(fd_);
}

bool ScratchFile::Open() {
  std::lock_guard<std::mutex> opening(opening_);
  // Checked again under the lock: two threads racing on a first Write both see fd_ < 0, and only
  // the first opens a file.
  if (fd_ >= 0) return true;
  int fd = OpenNameless(folder_);
  if (fd < 0) return false;
  fd_ = fd;
  return true;
}

bool ScratchFile::Write(uint64_t offset, const void* data, std::size_t bytes) {
  if (error_ != 0) return false;
  if (fd_ < 0 && !Open()) {
    error_ = errno;
    return false;
  }
  const char* from = static_cast<const char*>(data);
  while (bytes > 0) {
    ssize_t written = ::pwrite(fd_, from, bytes, static_cast<off_t>(offset));
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) {
      // A write of zero bytes without an error would loop forever, so it is counted as a full
      // disk.
      error_ = written < 0 ? errno : ENOSPC;
      return false;
    }
    from += written;
    offset += static_cast<uint64_t>(written);
    bytes -= static_cast<std::size_t>(written);
  }
  return true;
}

bool ScratchFile::Read(uint64_t offset, void* data, std::size_t bytes) const {
  char* into = static_cast<char*>(data);
  while (bytes > 0) {
    ssize_t read = ::pread(fd_, into, bytes, static_cast<off_t>(offset));
    if (read < 0 && errno == EINTR) continue;
    if (read <= 0) {
      // pread returns 0 past the end of the file; errno is set so ReadFailure has a reason to
      // show.
      if (read == 0) errno = EIO;
      return false;
    }
    into += read;
    offset += static_cast<uint64_t>(read);
    bytes -= static_cast<std::size_t>(read);
  }
  return true;
}

void ScratchFile::Release(uint64_t end) {
  // A file system that cannot punch holes keeps the space until the file is closed.
  if (fd_ >= 0) ::fallocate(fd_, FALLOC_FL_PUNCH_HOLE | FALLOC_FL_KEEP_SIZE, 0, static_cast<off_t>(end));
}

Status ScratchFile::WriteFailure() const {
  return Status::Fail("一時ファイルに書き込めません (" + ErrorReason(error_) + "): " + folder_);
}

Status ScratchFile::ReadFailure() const {
  return Status::Fail("一時ファイルを読み込めません (" + ErrorReason(errno) + "): " + folder_);
}

std::string ScratchFolder() {
  const char* folder = std::getenv("TMPDIR");
  return folder && *folder ? folder : "/var/tmp";
}

}  // namespace kestrova
