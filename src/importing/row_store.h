#pragma once
// Each stock's rows of an import, kept in a temporary file rather than in memory, so that the memory
// an import takes does not grow with the length of the history. While the files are read, a stock's
// rows gather in a chunk of its own that goes to the file when it is full. Once everything is read,
// each stock's rows are put in date order and stored one after another, to be read back stock by
// stock, from any row on. A stock with no more rows than a chunk holds never goes to the file.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <vector>

#include "data/scratch_file.h"
#include "data/status.h"
#include "importing/quote_rows.h"

namespace kestrova {

using QuoteRows = std::vector<DayQuote>;

// The last day a row can have: reading up to it reads every row.
constexpr uint16_t kLastRowDay = std::numeric_limits<uint16_t>::max();

class RowStore {
 public:
  // The rows go to `file`, which other stores may write too.
  explicit RowStore(std::shared_ptr<ScratchFile> file);
  RowStore(const RowStore&) = delete;
  RowStore& operator=(const RowStore&) = delete;

  // False when the file could not be written: the file's WriteFailure() tells why.
  bool Add(int code, const DayQuote& quote) {
    Stock& stock = stocks_[code];
    ++stock.count;
    stock.filling.push_back(quote);
    return stock.filling.size() < kChunkRows || Spill(stock);
  }
  std::size_t count(int code) const { return stocks_[code].count; }
  // Takes over the rows of a store that was filled beside this one from the same file: their row
  // ids move up by `rowShift` and the indices of their wide volumes by `wideShift`. False when the
  // file could not be written.
  bool Absorb(RowStore& later, uint32_t rowShift, uint32_t wideShift);
  // Orders each stock's rows by date, the rows of one date in the order they were read, and stores
  // them one after another. `check` is given each stock's ordered rows in the order of the codes;
  // its first failure is the answer.
  Status Sort(const std::function<Status(const QuoteRows&)>& check);

  // Once sorted: replaces `rows` with the stock's rows from its `from`th row on, at least as far as
  // the first after `lastDay` (all when none is after it): a few more, as they are read in blocks.
  Status Read(int code, std::size_t from, uint16_t lastDay, QuoteRows& rows) const;
  // Once sorted: the day of the stock's first row; the stock has a row.
  uint16_t firstDay(int code) const { return stocks_[code].firstDay; }

  const ScratchFile& file() const { return *file_; }

 private:
  static constexpr std::size_t kChunkRows = 128;
  static constexpr uint64_t kNotStored = std::numeric_limits<uint64_t>::max();

  // A full chunk in the file, and what its rows' ids and wide volumes move up by.
  struct Chunk {
    uint64_t offset = 0;
    uint32_t shift = 0;  // into shifts_
  };
  struct Shift {
    uint32_t rows = 0, wideVolumes = 0;
  };
  struct Stock {
    QuoteRows filling;             // the chunk being filled; once sorted, the rows when none went to the file
    std::vector<Chunk> chunks;     // while reading
    uint64_t sorted = kNotStored;  // once sorted: where the ordered rows begin in the file
    uint32_t count = 0;
    uint16_t firstDay = 0;
  };

  // Bytes gathered for the file and written a block at a time.
  class BlockWriter {
   public:
    explicit BlockWriter(ScratchFile& file) : file_(file) {}
    // Where the bytes will lie in the file; nullopt when a write failed.
    std::optional<uint64_t> Append(const void* data, std::size_t bytes);
    bool Flush();

   private:
    ScratchFile& file_;
    std::vector<char> block_;
    uint64_t blockOffset_ = 0, reserved_ = 0;
  };

  bool Spill(Stock& stock);
  Status GatherRows(const Stock& stock, QuoteRows& rows) const;
  Status StoreSorted(Stock& stock);

  std::shared_ptr<ScratchFile> file_;
  BlockWriter writer_;
  std::vector<Stock> stocks_;
  std::vector<Shift> shifts_ = {Shift{}};
};

}  // namespace kestrova
