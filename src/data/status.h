#pragma once
// The outcome of an operation on the data directory: success, or one clear message naming the file
// at fault. The caller decides how to show it. A failure over the input may say beside its words
// which input file or which day it lays the fault at, for a caller that deals with that file or day.

#include <cstdint>
#include <string>
#include <utility>

namespace kestrova {

class Status {
 public:
  static Status Ok() { return Status(); }
  static Status Fail(std::string message) { return Status(std::move(message)); }

  bool ok() const { return ok_; }
  explicit operator bool() const { return ok_; }
  const std::string& message() const { return message_; }
  // The input file the failure lays the fault at; "" when it names none.
  const std::string& file() const { return file_; }
  // The day (yyyymmdd) the failure lays the fault at as a whole; 0 when it names none.
  int32_t day() const { return day_; }

  // The same failure laid at `file`, unless it names a file already; success stays success.
  Status AtFile(const std::string& file) const {
    Status status = *this;
    if (!ok_ && status.file_.empty()) status.file_ = file;
    return status;
  }
  // The same failure laid at the day `day`.
  Status OnDay(int32_t day) const {
    Status status = *this;
    if (!ok_) status.day_ = day;
    return status;
  }
  // The same failure in other words, laid where it was.
  Status Reworded(std::string message) const {
    Status status = *this;
    status.message_ = std::move(message);
    return status;
  }

 private:
  Status() = default;
  explicit Status(std::string message) : ok_(false), message_(std::move(message)) {}
  bool ok_ = true;
  std::string message_;
  std::string file_;
  int32_t day_ = 0;
};

}  // namespace kestrova
