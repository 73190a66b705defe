#pragma once
// The fund hand-over files "INPTMP1".."INPTMP50" in the working directory: 40-byte records placed by
// slot number k at byte offset 40 x k - 1, written without ever shortening the file.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kestrova {

constexpr int kFundCount = 50;
constexpr int kFundSlots = 999;
constexpr std::size_t kFundRecordSize = 40;

// The texts of a listed stock that a fund record takes: its code and its search-day close.
struct FundRow {
  std::string code;
  std::string close;
};

enum class FundWriteOutcome { kWritten, kStopped };

// An input-box answer as a whole number: the longest leading decimal number (0 when there is none),
// rounded to the nearest integer with halves to even; nullopt when it does not fit 16 bits.
std::optional<int> AnswerToInteger(std::string_view answer);

std::string FundFilePath(int fund);
// Byte offset of slot k (1..999).
std::size_t FundRecordOffset(int slot);
// code, search date - 20000000 and close as little-endian floats, then 28 zero bytes.
std::string EncodeFundRecord(float code, int32_t searchDate, float close);

// Writes the rows into slots firstSlot, firstSlot + 1, ... up to slot 999 of the file at `path`.
// Stops at the first row whose code or close is not a number, or at the first failed write, keeping
// what was written before (kStopped). A missing file is created when at least one record goes into it,
// or for an empty list; one that this call made and could write nothing into is removed again.
FundWriteOutcome WriteFundRecords(const std::string& path, int firstSlot, int32_t searchDate,
                                  const std::vector<FundRow>& rows);

}  // namespace kestrova
