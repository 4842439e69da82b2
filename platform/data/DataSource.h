#pragma once
// A data source stands between one data set and the controls bound to it,
// passing the data set's notifications on to every attached DataLink.

#include "platform/data/DataSet.h"

#include <QString>

#include <vector>

namespace r01::data {

class DataLink;

/// Connects data-aware controls to a data set.
class DataSource {
 public:
  DataSource() = default;
  /// Detaches from its data set and its links.
  ~DataSource();
  DataSource(const DataSource&) = delete;
  DataSource& operator=(const DataSource&) = delete;

  /// A name for messages ("ds_LinhaProducao", ...).
  QString Name;

  /// Binds to a data set (nullptr unbinds); links hear ActiveChanged.
  void SetDataSet(DataSet* ds);
  /// The bound data set, or nullptr.
  DataSet* GetDataSet() const { return dataSet_; }
  /// The bound data set's state (Inactive when none).
  DataSetState State() const { return dataSet_ ? dataSet_->State() : DataSetState::Inactive; }

  /// Called by the data set: forwards to every link.
  void NotifyActive();
  /// Called by the data set: forwards DataSetChanged.
  void NotifyChanged();
  /// Called by the data set: forwards DataSetScrolled.
  void NotifyScrolled();
  /// Called by the data set: forwards EditingChanged.
  void NotifyEditing();
  /// Called by the data set: forwards RecordChanged.
  void NotifyRecord(Field* f);

 private:
  friend class DataLink;
  friend class DataSet;
  std::vector<DataLink*> links_;
  DataSet* dataSet_ = nullptr;
};

}  // namespace r01::data
