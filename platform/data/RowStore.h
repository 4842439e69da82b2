#pragma once
// The cells of a result held in memory. Rows are appended into fixed-size
// blocks of Values, so loading never moves what is already stored, a large
// result needs no single huge allocation, and a closed row set's blocks are
// reused by the allocator on the next open.
//   - AppendRow: amortised O(1), returns the new row's cells (all null).
//   - Row / At: O(1) (one division to find the block).
//   - Rows are never removed one by one; Clear drops them all.
//   - Bytes: what the store holds, for a caller that bounds a result's
//     memory. Blocks count whole when allocated (a partly filled last block
//     too). A row's cells are written through the pointer AppendRow hands
//     out, so their texts' and blobs' own buffers (Value::ownBufferBytes)
//     count only when the caller counts the filled row with CountBuffers
//     (O(columns): one kind test per cell) and when it replaces a counted
//     cell through Update. A buffer shared when its row is counted (a
//     driver's interned text, the cells of a copied row set) is not
//     counted: its other holder keeps it anyway (the SQLite driver interns
//     texts of up to 64 bytes, at most 4,096 a column).
// Invariant: every block but the last is full; Rows() counts stored rows;
// Bytes() = blocks' bytes + own buffers of the counted cells.

#include "platform/data/Value.h"

#include <memory>
#include <vector>

namespace r01::data {

/// Row-major, block-allocated storage of Values with a fixed column count.
class RowStore {
 public:
  /// An empty store of columns columns (0 allowed: rows then hold nothing).
  explicit RowStore(int columns = 0);

  /// Number of columns per row.
  int Columns() const { return columns_; }
  /// Number of rows stored.
  int Rows() const { return rows_; }

  /// Appends a row of nulls and returns its first cell.
  Value* AppendRow();
  /// The first cell of row r (0-based; no range check).
  Value* Row(int r) {
    return blocks_[static_cast<size_t>(r / kBlockRows)].get() +
           static_cast<size_t>(r % kBlockRows) * static_cast<size_t>(columns_);
  }
  /// The first cell of row r (0-based; no range check).
  const Value* Row(int r) const { return const_cast<RowStore*>(this)->Row(r); }
  /// Cell (r, c).
  Value& At(int r, int c) { return Row(r)[c]; }
  /// Cell (r, c).
  const Value& At(int r, int c) const { return Row(r)[c]; }
  /// Adds the own buffers of the cells of row (a row of this store, once
  /// filled) to Bytes(). Count each row once.
  void CountBuffers(const Value* row) {
    qint64 n = 0;
    for (int c = 0; c < columns_; ++c) n += row[c].ownBufferBytes();
    bytes_ += n;
  }
  /// Replaces cell (r, c) of a counted row with change(cell), keeping
  /// Bytes() true (change may return a value sharing the cell's buffer).
  template <typename Change>
  void Update(int r, int c, Change&& change) {
    Value& cell = At(r, c);
    const qsizetype before = cell.ownBufferBytes();
    cell = change(static_cast<const Value&>(cell));
    bytes_ += cell.ownBufferBytes() - before;
  }
  /// Bytes held: the blocks and the own buffers of the counted cells.
  qint64 Bytes() const { return bytes_; }
  /// Drops every row.
  void Clear();

 private:
  static constexpr int kBlockRows = 256;
  int columns_;
  int rows_ = 0;
  qint64 bytes_ = 0;
  std::vector<std::unique_ptr<Value[]>> blocks_;
};

}  // namespace r01::data
