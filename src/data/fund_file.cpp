#include "data/fund_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstring>

#include "data/text_items.h"

namespace kestrova {

namespace {

void AppendFloat(std::string& out, float value) {
  char bytes[sizeof value];
  std::memcpy(bytes, &value, sizeof value);
  out.append(bytes, sizeof value);
}

// The value of a cell text that is a number as a whole (blanks around it allowed).
std::optional<float> CellNumber(const std::string& text) {
  std::size_t first = text.find_first_not_of(' ');
  std::size_t last = text.find_last_not_of(' ');
  if (first == std::string::npos) return std::nullopt;
  std::string_view body(text.data() + first, last - first + 1);
  if (body.find_first_not_of("0123456789+-.eE") != std::string_view::npos) return std::nullopt;
  std::optional<double> value = ParseLeadingNumber(body);
  if (!value) return std::nullopt;
  return static_cast<float>(*value);
}

bool WriteRecordAt(int fd, int slot, const std::string& record) {
  return ::pwrite(fd, record.data(), record.size(), static_cast<off_t>(FundRecordOffset(slot))) ==
         static_cast<ssize_t>(record.size());
}

// Opens the file for writing at positions without truncating it; `created` tells whether this call
// made it.
int OpenFundFile(const std::string& path, bool& created) {
  created = false;
  int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
  if (fd >= 0 || errno != ENOENT) return fd;
  fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  created = fd >= 0;
  return fd;
}

}  // namespace

std::optional<int> AnswerToInteger(std::string_view answer) {
  std::optional<double> value = ParseLeadingNumber(answer);
  if (!value) return 0;
  double rounded = std::nearbyint(*value);
  if (!(rounded >= -32768 && rounded <= 32767)) return std::nullopt;
  return static_cast<int>(rounded);
}

std::string FundFilePath(int fund) { return "INPTMP" + std::to_string(fund); }

std::size_t FundRecordOffset(int slot) { return kFundRecordSize * static_cast<std::size_t>(slot) - 1; }

std::string EncodeFundRecord(float code, int32_t searchDate, float close) {
  std::string record;
  AppendFloat(record, code);
  // In 64 bits: a search date read from a hand-edited result file may lie near the 32-bit limits.
  AppendFloat(record, static_cast<float>(int64_t{searchDate} - 20000000));
  AppendFloat(record, close);
  record.append(kFundRecordSize - record.size(), '\0');
  return record;
}

FundWriteOutcome WriteFundRecords(const std::string& path, int firstSlot, int32_t searchDate,
                                  const std::vector<FundRow>& rows) {
  bool created = false;
  int fd = OpenFundFile(path, created);
  if (fd < 0) return FundWriteOutcome::kStopped;
  FundWriteOutcome outcome = FundWriteOutcome::kWritten;
  int slot = firstSlot;
  for (const FundRow& row : rows) {
    std::optional<float> code = CellNumber(row.code);
    std::optional<float> close = CellNumber(row.close);
    if (!code || !close || !WriteRecordAt(fd, slot, EncodeFundRecord(*code, searchDate, *close))) {
      outcome = FundWriteOutcome::kStopped;
      break;
    }
    if (++slot > kFundSlots) break;
  }
  if (::close(fd) != 0) outcome = FundWriteOutcome::kStopped;
  // A file made here that took no record of a list that had some is no hand-over: it goes again.
  if (created && slot == firstSlot && !rows.empty()) ::unlink(path.c_str());
  return outcome;
}

}  // namespace kestrova
