#pragma once
// What a data-aware control implements to hear from its data source.

namespace r01::data {

class DataSource;
class Field;

/// Receives a data source's notifications; override what you need.
class DataLink {
 public:
  DataLink() = default;
  /// Leaves its data source.
  virtual ~DataLink();
  DataLink(const DataLink&) = delete;
  DataLink& operator=(const DataLink&) = delete;

  /// Attaches to source (nullptr detaches).
  void SetDataSource(DataSource* source);
  /// The attached data source, or nullptr.
  DataSource* GetDataSource() const { return source_; }

  /// The data set opened or closed.
  virtual void ActiveChanged() {}
  /// The content changed as a whole (re-sort, post, reopen).
  virtual void DataSetChanged() {}
  /// The current record moved.
  virtual void DataSetScrolled() {}
  /// Edit state was entered or left.
  virtual void EditingChanged() {}
  /// A field of the current record was assigned.
  virtual void RecordChanged(Field* /*field*/) {}

 private:
  friend class DataSource;
  DataSource* source_ = nullptr;
};

}  // namespace r01::data
