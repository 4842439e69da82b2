#pragma once
// A data set over rows held in memory: opening it serves a copy of the
// rows it was given, so it can be closed and opened again. It lets the
// report tests render a report from row sets made by code.

#include "platform/data/DataSet.h"

namespace r01::report::test {

/// A data set over fixed rows.
class MemoryDataSet : public data::DataSet {
 public:
  /// A data set serving rows (names, types and cells).
  explicit MemoryDataSet(data::RowData rows);
  /// Columns named names whose types are left unknown, with rows of values
  /// (each row as many values as names; throws data::UsageError otherwise).
  MemoryDataSet(const std::vector<QString>& names, const std::vector<std::vector<data::Value>>& rows);

  /// Opens the data set over a copy of its rows.
  void Open() override;

 private:
  data::RowData rows_;
};

}  // namespace r01::report::test
