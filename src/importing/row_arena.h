#pragma once
// Storage for the rows of millions of stock-days: rows are kept in chunks cut from large regions
// that are freed together, so reading a history costs a few hundred allocations instead of one per
// chunk, and the regions may be backed by large pages. Rows read in parts join by linking their
// chunks: they never move.

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <new>
#include <type_traits>
#include <vector>

namespace kestrova {

class RowArena {
 public:
  RowArena() = default;
  ~RowArena();
  RowArena(const RowArena&) = delete;
  RowArena& operator=(const RowArena&) = delete;

  void* Allocate(std::size_t bytes, std::size_t alignment);

 private:
  std::vector<void*> regions_;
  char* next_ = nullptr;
  std::size_t left_ = 0;
};

// Rows in the order they were added, in chunks from a RowArena that outlives them.
template <typename Row>
class ChunkedRows {
  static constexpr uint32_t kRowsPerChunk = 64;
  struct Chunk {
    Chunk* next = nullptr;
    uint32_t count = 0;
    Row rows[kRowsPerChunk];
  };
  static_assert(std::is_trivially_destructible_v<Chunk>, "chunks are freed with their arena");

  // Steps through the rows chunk by chunk; no chunk is ever empty.
  template <typename Value, typename ChunkPointer>
  class Iterator {
   public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = std::remove_const_t<Value>;
    using difference_type = std::ptrdiff_t;
    using pointer = Value*;
    using reference = Value&;

    Iterator() = default;
    explicit Iterator(ChunkPointer chunk) : chunk_(chunk) {}
    Value& operator*() const { return chunk_->rows[index_]; }
    Value* operator->() const { return &chunk_->rows[index_]; }
    Iterator& operator++() {
      if (++index_ == chunk_->count) {
        chunk_ = chunk_->next;
        index_ = 0;
      }
      return *this;
    }
    Iterator operator++(int) {
      Iterator before = *this;
      ++*this;
      return before;
    }
    bool operator==(const Iterator& other) const = default;

   private:
    ChunkPointer chunk_ = nullptr;
    uint32_t index_ = 0;
  };

 public:
  using iterator = Iterator<Row, Chunk*>;
  using const_iterator = Iterator<const Row, const Chunk*>;

  explicit ChunkedRows(RowArena* arena) : arena_(arena) {}

  void push_back(const Row& row) {
    if (!tail_ || tail_->count == kRowsPerChunk) Link(new (arena_->Allocate(sizeof(Chunk), alignof(Chunk))) Chunk);
    tail_->rows[tail_->count++] = row;
    ++size_;
  }
  // Moves every row of `later` behind these rows; its arena must live as long as this one's.
  void Splice(ChunkedRows& later) {
    if (later.head_) {
      Link(later.head_);
      tail_ = later.tail_;
    }
    size_ += later.size_;
    later.head_ = later.tail_ = nullptr;
    later.size_ = 0;
  }

  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  iterator begin() { return iterator(head_); }
  iterator end() { return iterator(); }
  const_iterator begin() const { return const_iterator(head_); }
  const_iterator end() const { return const_iterator(); }

 private:
  void Link(Chunk* chunk) {
    (tail_ ? tail_->next : head_) = chunk;
    tail_ = chunk;
  }

  RowArena* arena_;
  Chunk* head_ = nullptr;
  Chunk* tail_ = nullptr;
  std::size_t size_ = 0;
};

}  // namespace kestrova
