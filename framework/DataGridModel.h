#pragma once
// The data grid's model: the rows of a data set, seen through its data
// source, as a Qt table model. The data set's current record is the grid's
// current row (CurrentRow); the model announces every move with
// CurrentRowChanged so the view can follow.
//
// Columns come in two layouts:
//   - automatic (the default): one column per field, in field order, titled
//     with the field's name;
//   - fixed (SetFixedColumns): a set number of columns, each bound to a field
//     by name (BindColumn) or to none; a column bound to a name the data set
//     lacks shows nothing. A fixed column is titled with its bound field's
//     name unless a title was set.
// One fixed column may be a check column (SetCheckColumn): it shows a check
// box for its field, ticked when the field's text is the checked value;
// ticking it writes the checked or unchecked value into that record (Edit,
// assign, Post). A failure there goes to the application's error display.
//
// Costs: the model keeps a copy of the rows, taken whole when the data set
// opens, closes or changes as a whole (O(rows x fields)); a record edited
// and posted in an unsorted data set refreshes only its own row, so ticking
// every row one by one stays linear. Cells read in O(1).
//
// Display text: null is empty, numbers use the module's decimal separator,
// date-times the module's short date (and the time when it is not midnight).

#include "platform/data/DataLink.h"
#include "platform/data/DataSet.h"

#include <QAbstractTableModel>
#include <QString>

#include <vector>

namespace r01::framework {

/// Table model over a data source's data set.
class TDataGridModel : public QAbstractTableModel, public r01::data::DataLink {
  Q_OBJECT

 public:
  /// A model with automatic columns and no data source.
  explicit TDataGridModel(QObject* parent = nullptr);

  /// Switches to automatic columns (one per field).
  void SetAutoColumns();
  /// Switches to count fixed columns, all unbound and untitled.
  void SetFixedColumns(int count);
  /// True with fixed columns.
  bool FixedColumns() const { return fixed_; }
  /// Binds fixed column column to the field named fieldName (without case;
  /// an empty name unbinds). Throws UsageError for a column the grid lacks
  /// or with automatic columns.
  void BindColumn(int column, const QString& fieldName);
  /// Sets the title of a fixed column (a null text restores the field name).
  void SetColumnTitle(int column, const QString& title);
  /// Makes fixed column column the check column with the given texts.
  void SetCheckColumn(int column, const QString& checkedValue, const QString& uncheckedValue);
  /// The check column, or -1.
  int CheckColumn() const { return checkColumn_; }

  /// The field name column column shows (the bound name with fixed columns),
  /// empty when none.
  QString ColumnFieldName(int column) const;
  /// The index of the field column column shows in the data set, or -1 when
  /// the column is unbound or its field is absent.
  int ColumnFieldIndex(int column) const;
  /// The display text of a cell (empty outside the rows or for no field).
  QString CellText(int row, int column) const;
  /// The data set's current record as a row, -1 when closed or empty.
  int CurrentRow() const;
  /// The data set behind the data source, or nullptr.
  r01::data::DataSet* DataSet() const;

  /// The display text of a value of a field (see the overview).
  static QString DisplayText(const r01::data::Value& value);

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  /// Ticks or unticks the check column's cell (Qt::CheckStateRole only).
  bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

 Q_SIGNALS:
  /// The data set's current record moved (or the rows were reloaded); row
  /// is -1 when there is none.
  void CurrentRowChanged(int row);

 protected:
  void ActiveChanged() override;
  void DataSetChanged() override;
  void DataSetScrolled() override;
  void EditingChanged() override;
  void RecordChanged(r01::data::Field* field) override;

 private:
  struct Column {
    QString fieldName;
    QString title;  // null: the field's name
  };
  void reload();
  void resolveColumns();
  void refreshRow(int row);
  void writeCheck(int row, bool checked);
  const r01::data::Value* cell(int row, int column) const;

  r01::data::RowData rows_;
  bool fixed_ = false;
  std::vector<Column> columns_;
  std::vector<int> fieldOf_;  // per column: field index in rows_, or -1
  int checkColumn_ = -1;
  QString checkedValue_;
  QString uncheckedValue_;
  int editRow_ = -1;    // row in edit state
  int postedRow_ = -1;  // row whose edit was just posted or cancelled
};

}  // namespace r01::framework
