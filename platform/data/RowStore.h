#pragma once
// The cells of a result held in memory. Rows are appended into fixed-size
// blocks of Values, so loading never moves what is already stored, a large
// result needs no single huge allocation, and a closed row set's blocks are
// reused by the allocator on the next open.
//   - AppendRow: amortised O(1), returns the new row's cells (all null).
//   - Row / At: O(1) (one division to find the block).
//   - Rows are never removed one by one; Clear drops them all.
// Invariant: every block but the last is full; Rows() counts stored rows.

#include "Value.h"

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
  /// Drops every row.
  void Clear();

 private:
  static constexpr int kBlockRows = 256;
  int columns_;
  int rows_ = 0;
  std::vector<std::unique_ptr<Value[]>> blocks_;
};

}  // namespace r01::data
