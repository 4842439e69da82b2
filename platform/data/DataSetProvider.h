#pragma once
// Hands a data set's whole result to a client row set. When the source is
// closed the provider opens it, takes its rows without copying and leaves
// it closed again; when it is already open the rows are copied and the
// source stays as it was.

#include "platform/data/DataSet.h"

namespace r01::data {

/// Provider between a source data set (a Query) and a ClientDataSet.
class DataSetProvider {
 public:
  /// A name for messages ("dsp_Relatorio", ...).
  QString Name;
  /// Sets the source data set.
  void SetDataSet(DataSet* ds) { dataSet_ = ds; }
  /// The source data set, or nullptr.
  DataSet* GetDataSet() const { return dataSet_; }
  /// The source's whole result; throws UsageError without a source.
  RowData Fetch();

 private:
  DataSet* dataSet_ = nullptr;
};

}  // namespace r01::data
