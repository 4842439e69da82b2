#pragma once
// The in-memory data set every row set of the module derives from: a
// result held whole in memory, with fields, a cursor and in-memory edits.
//
// Storage is a RowStore (row-major blocks of Values, FieldCount() per
// record) plus an order vector of record numbers: sorting permutes only
// the order, so bookmarks (record numbers) survive a re-sort. Navigation
// is O(1); Post of an edited record re-sorts when an order is set
// (O(n log n)), keeping the cursor on that record.
//
// Cursor rules follow the classic data-set model: after Open or First, Bof
// is true; Next on the last record sets Eof and stays there; Prior on the
// first sets Bof; Last sets Eof. Moving while editing posts the edit.
// Data sources registered on the data set hear of open/close, scrolls,
// changes and edits.

#include "platform/data/DataType.h"
#include "platform/data/Field.h"
#include "platform/data/RowStore.h"
#include "platform/data/Value.h"

#include <QString>

#include <memory>
#include <vector>

namespace r01::data {

class DataSource;

/// The states of a data set.
enum class DataSetState { Inactive, Browse, Edit };

/// A position a data set can return to.
struct Bookmark {
  int record = -1;                    ///< record number in storage, -1 for none
  unsigned long long generation = 0;  ///< which opening of the data set it belongs to
};

/// Whole result of a statement: column descriptions and cells.
struct RowData {
  std::vector<QString> names;     ///< column names
  std::vector<ColumnType> types;  ///< column types after map rules
  RowStore cells;                 ///< the rows, names.size() values each
  /// Number of rows held.
  int RowCount() const { return cells.Rows(); }
};

/// Base of the module's data sets.
class DataSet {
 public:
  DataSet();
  virtual ~DataSet();
  DataSet(const DataSet&) = delete;
  DataSet& operator=(const DataSet&) = delete;

  /// A name for messages (the component name, e.g. "cds_Relatorio").
  QString Name;

  /// Opens the data set (fetching its whole result).
  virtual void Open() = 0;
  /// Closes the data set, dropping its rows and fields. Never throws.
  virtual void Close() noexcept;
  /// True when open.
  bool Active() const { return state_ != DataSetState::Inactive; }
  /// The current state.
  DataSetState State() const { return state_; }

  /// Number of fields (0 when closed).
  int FieldCount() const { return static_cast<int>(fields_.size()); }
  /// Field i, from 0.
  Field& Fields(int i);
  /// The field named name (without case); throws UsageError when absent.
  Field& FieldByName(const QString& name);
  /// The field named name, or nullptr.
  Field* FindField(const QString& name);

  /// Moves to the first record.
  void First();
  /// Moves to the next record (sets Eof on the last).
  void Next();
  /// Moves to the previous record (sets Bof on the first).
  void Prior();
  /// Moves to the last record.
  void Last();
  /// Moves by n records (negative moves back); Eof/Bof set at the ends.
  void MoveBy(int n);
  /// True after moving past the last record, or when empty.
  bool Eof() const { return eof_; }
  /// True after moving before the first record, or when empty.
  bool Bof() const { return bof_; }
  /// Number of records.
  int RecordCount() const { return static_cast<int>(order_.size()); }
  /// True when open with no records.
  bool IsEmpty() const { return order_.empty(); }
  /// Position of the current record in the current order, from 1; 0 when empty.
  int RecNo() const { return order_.empty() ? 0 : pos_ + 1; }
  /// Moves to the record at position n (from 1), clamped to the records held.
  void SetRecNo(int n);

  /// A bookmark of the current record.
  Bookmark GetBookmark() const;
  /// True when b names a record of this opening of the data set.
  bool BookmarkValid(const Bookmark& b) const;
  /// Moves to a bookmarked record; throws UsageError for an invalid bookmark.
  void GotoBookmark(const Bookmark& b);

  /// Enters edit state on the current record; throws UsageError when empty or closed.
  void Edit();
  /// Writes the edit buffer back to the record (re-sorting when ordered).
  void Post();
  /// Drops the edit buffer.
  void Cancel();

  /// The value of column col at the current record (the edit buffer in edit state).
  const Value& CurrentValue(int col) const;
  /// Sets column col in the edit buffer; UsageError outside edit state.
  void SetCurrentValue(int col, Value v);

  /// A copy of everything held, in the current order.
  RowData CopyData() const;
  /// Moves everything held out (in storage order) and closes the data set.
  RowData ReleaseData();

  /// Registers a data source to be notified (DataSource does this).
  void AttachSource(DataSource* s);
  /// Unregisters a data source.
  void DetachSource(DataSource* s);

 protected:
  /// Makes data the content and enters browse state at the first record.
  void OpenWith(RowData data);
  /// Orders the records by the given columns (stable; nulls first).
  void SortBy(const std::vector<int>& columns);
  /// Throws UsageError unless open.
  void CheckActive() const;

 private:
  enum class Event { Active, Changed, Scrolled, Editing, Record };
  void notify(Event e, Field* f = nullptr);
  void checkBrowse();  // posts a pending edit before moving
  bool sortNumeric(const std::vector<int>& columns);
  int record() const { return order_[static_cast<size_t>(pos_)]; }

  DataSetState state_ = DataSetState::Inactive;
  std::vector<std::unique_ptr<Field>> fields_;
  std::vector<QString> names_;
  std::vector<ColumnType> types_;
  RowStore cells_;
  std::vector<int> order_;
  std::vector<int> sortColumns_;
  std::vector<Value> editBuffer_;
  int pos_ = -1;
  bool bof_ = true;
  bool eof_ = true;
  unsigned long long generation_ = 0;
  std::vector<DataSource*> sources_;
};

}  // namespace r01::data
