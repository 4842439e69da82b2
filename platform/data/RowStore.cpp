/*
 * Grows a list of row blocks on demand and keeps its byte total.
 */
#include "platform/data/RowStore.h"

namespace r01::data {

RowStore::RowStore(int columns) : columns_(columns < 0 ? 0 : columns) {}

Value* RowStore::AppendRow() {
  // Row index 256 starts a second block. With zero columns a block still gets 256 cells.
  if (rows_ % kBlockRows == 0 && static_cast<size_t>(rows_ / kBlockRows) == blocks_.size()) {
    const size_t cells = static_cast<size_t>(kBlockRows) * static_cast<size_t>(columns_ ? columns_ : 1);
    blocks_.push_back(std::make_unique<Value[]>(cells));
    bytes_ += static_cast<qint64>(cells * sizeof(Value) + sizeof(blocks_.front()));
  }
  return Row(rows_++);
}

void RowStore::Clear() {
  blocks_.clear();
  rows_ = 0;
  bytes_ = 0;
}

}  // namespace r01::data
