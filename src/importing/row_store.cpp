/*
 * Keeps each code's rows in a filling chunk of 128 rows and spills each full chunk through
 * BlockWriter, which packs appends into 1 MiB blocks reserved in the shared scratch file. Absorb
 * takes over another store's file chunks and records in shifts_ how their row ids and wide-volume
 * indices move when they are read back. Sort comes after every Add and Absorb: it gathers, orders,
 * checks and rewrites each spilled stock as one contiguous run, and Read relies on that layout.
 */
#include "importing/row_store.h"

#include <algorithm>

#include "data/codes.h"

namespace kestrova {

namespace {

constexpr std::size_t kRowBytes = sizeof(DayQuote);
constexpr std::size_t kBlockBytes = std::size_t{1} << 20;
constexpr std::size_t kFirstReadRows = 64;

// By date, and the rows of one date in the order they were read.
bool ReadEarlier(const DayQuote& a, const DayQuote& b) { return a.day != b.day ? a.day < b.day : a.row < b.row; }

}  // namespace

// file_ is declared before writer_, so it is already set when writer_ binds to *file_.
RowStore::RowStore(std::shared_ptr<ScratchFile> file)
    : file_(std::move(file)), writer_(*file_), stocks_(kMaxCode + 1) {}

std::optional<uint64_t> RowStore::BlockWriter::Append(const void* data, std::size_t bytes) {
  if (!block_.empty() && block_.size() + bytes > kBlockBytes && !Flush()) return std::nullopt;
  if (block_.empty()) {
    block_.reserve(kBlockBytes);
    // An append larger than a block reserves room for all of it, so the append after it always
    // flushes first.
    blockOffset_ = file_.Reserve(std::max(kBlockBytes, bytes));
  }
  uint64_t offset = blockOffset_ + block_.size();
  const char* bytesFrom = static_cast<const char*>(data);
  block_.insert(block_.end(), bytesFrom, bytesFrom + bytes);
  return offset;
}

bool RowStore::BlockWriter::Flush() {
  bool written = block_.empty() || file_.Write(blockOffset_, block_.data(), block_.size());
  block_.clear();
  return written;
}

bool RowStore::Spill(Stock& stock) {
  std::optional<uint64_t> offset = writer_.Append(stock.filling.data(), stock.filling.size() * kRowBytes);
  if (!offset) return false;
  stock.chunks.push_back({*offset, 0});
  stock.filling.clear();
  return true;
}

bool RowStore::Absorb(RowStore& later, uint32_t rowShift, uint32_t wideShift) {
  // The flush comes first so that every chunk offset taken over below already holds its bytes in
  // the file.
  if (!later.writer_.Flush()) return false;
  uint32_t firstShift = static_cast<uint32_t>(shifts_.size());
  // later's entries, including its identity entry at index 0, are composed with the new shifts:
  // with rowShift 1000, later's {0, 0} becomes {1000, wideShift}.
  for (const Shift& shift : later.shifts_) shifts_.push_back({shift.rows + rowShift, shift.wideVolumes + wideShift});
  for (int code = 0; code <= kMaxCode; ++code) {
    Stock& from = later.stocks_[code];
    Stock& to = stocks_[code];
    for (const Chunk& chunk : from.chunks) to.chunks.push_back({chunk.offset, firstShift + chunk.shift});
    // Only full chunks are counted here, because Add counts the filling rows again as they are
    // re-added.
    to.count += static_cast<uint32_t>(from.chunks.size() * kChunkRows);
    for (DayQuote quote : from.filling) {
      quote.row += rowShift;
      if (quote.volume >= kWideVolume) quote.volume += wideShift;
      if (!Add(code, quote)) return false;
    }
    from = Stock{};
  }
  return true;
}

// The stock's rows as read: those in the file, where chunks that follow each other are read at
// once, then those of the chunk being filled.
Status RowStore::GatherRows(const Stock& stock, QuoteRows& rows) const {
  rows.resize(stock.chunks.size() * kChunkRows);
  for (std::size_t first = 0, end; first < stock.chunks.size(); first = end) {
    // Extends the run while each chunk starts exactly 128 rows after the one before it, so chunks
    // spilled back to back are fetched in one read.
    for (end = first + 1;
         end < stock.chunks.size() && stock.chunks[end].offset == stock.chunks[end - 1].offset + kChunkRows * kRowBytes;
         ++end) {
    }
    if (!file_->Read(stock.chunks[first].offset, &rows[first * kChunkRows], (end - first) * kChunkRows * kRowBytes))
      return file_->ReadFailure();
  }
  for (std::size_t chunk = 0; chunk < stock.chunks.size(); ++chunk) {
    const Shift& shift = shifts_[stock.chunks[chunk].shift];
    if (shift.rows == 0 && shift.wideVolumes == 0) continue;
    for (std::size_t i = chunk * kChunkRows; i < (chunk + 1) * kChunkRows; ++i) {
      rows[i].row += shift.rows;
      if (rows[i].volume >= kWideVolume) rows[i].volume += shift.wideVolumes;
    }
  }
  rows.insert(rows.end(), stock.filling.begin(), stock.filling.end());
  return Status::Ok();
}

Status RowStore::StoreSorted(Stock& stock) {
  std::optional<uint64_t> offset = writer_.Append(stock.filling.data(), stock.filling.size() * kRowBytes);
  if (!offset) return file_->WriteFailure();
  stock.sorted = *offset;
  stock.filling = QuoteRows();
  stock.chunks = std::vector<Chunk>();
  return Status::Ok();
}

Status RowStore::Sort(const std::function<Status(const QuoteRows&)>& check) {
  if (!writer_.Flush()) return file_->WriteFailure();
  // The offset that Reserve gives for zero bytes is taken before any sorted copy is appended, and
  // it is passed to Release once all the copies are written.
  uint64_t readRows = file_->Reserve(0);
  for (Stock& stock : stocks_) {
    if (stock.count == 0) continue;
    if (!stock.chunks.empty()) {
      QuoteRows rows;
      if (Status status = GatherRows(stock, rows); !status) return status;
      stock.filling.swap(rows);
    }
    if (!std::is_sorted(stock.filling.begin(), stock.filling.end(), ReadEarlier))
      std::sort(stock.filling.begin(), stock.filling.end(), ReadEarlier);
    if (Status status = check(stock.filling); !status) return status;
    stock.firstDay = stock.filling.front().day;
    // A stock that never spilled keeps its ordered rows in filling and stays kNotStored, so Read
    // serves it from memory.
    if (stock.chunks.empty()) continue;
    if (Status status = StoreSorted(stock); !status) return status;
  }
  if (!writer_.Flush()) return file_->WriteFailure();
  file_->Release(readRows);
  return Status::Ok();
}

Status RowStore::Read(int code, std::size_t from, uint16_t lastDay, QuoteRows& rows) const {
  const Stock& stock = stocks_[code];
  rows.clear();
  if (stock.sorted == kNotStored) {
    rows.assign(stock.filling.begin() + static_cast<std::ptrdiff_t>(std::min(from, stock.filling.size())),
                stock.filling.end());
    return Status::Ok();
  }
  // Blocks double from 64 rows and stop once the last row read is after lastDay or every row has
  // been read. With from 0 and 300 rows, the reads are 64, then 128, then the remaining 108.
  for (std::size_t at = from, block = kFirstReadRows; at < stock.count && (rows.empty() || rows.back().day <= lastDay);
       at += block, block *= 2) {
    block = std::min<std::size_t>(block, stock.count - at);
    std::size_t had = rows.size();
    rows.resize(had + block);
    if (!file_->Read(stock.sorted + at * kRowBytes, &rows[had], block * kRowBytes)) return file_->ReadFailure();
  }
  return Status::Ok();
}

}  // namespace kestrova
