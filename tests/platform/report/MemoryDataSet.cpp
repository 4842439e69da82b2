/*
 * Serves fixed rows to the report tests as an ordinary data set. Both constructors only fill
 * rows_; Open copies it and hands the copy to OpenWith, so whatever is later done with the opened
 * rows leaves rows_ as it was for the next Open.
 */
#include "tests/platform/report/MemoryDataSet.h"

#include "platform/data/DataError.h"

#include <algorithm>

namespace r01::report::test {

MemoryDataSet::MemoryDataSet(data::RowData rows) : rows_(std::move(rows)) {}

MemoryDataSet::MemoryDataSet(const std::vector<QString>& names, const std::vector<std::vector<data::Value>>& rows) {
  rows_.names = names;
  rows_.types.assign(names.size(), data::ColumnType{});
  rows_.cells = data::RowStore(static_cast<int>(names.size()));
  for (size_t r = 0; r < rows.size(); ++r) {
    // A longer row would be copied past the cells of the appended row, so the width is checked
    // first.
    if (rows[r].size() != names.size())
      throw data::UsageError(
          QStringLiteral("Row %1 holds %2 value(s) for %3 column(s)").arg(r + 1).arg(rows[r].size()).arg(names.size()));
    std::copy(rows[r].begin(), rows[r].end(), rows_.cells.AppendRow());
  }
}

void MemoryDataSet::Open() {
  data::RowData copy;
  copy.names = rows_.names;
  copy.types = rows_.types;
  const int columns = rows_.cells.Columns();
  copy.cells = data::RowStore(columns);
  // The cells are copied row by row; rows_ itself is never moved from.
  for (int r = 0; r < rows_.cells.Rows(); ++r) {
    const data::Value* from = rows_.cells.Row(r);
    std::copy(from, from + columns, copy.cells.AppendRow());
  }
  OpenWith(std::move(copy));
}

}  // namespace r01::report::test
