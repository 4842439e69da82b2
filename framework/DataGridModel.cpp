/*
 * Serves the view from rows_, a copy of the data set's rows, so reading a cell never moves the
 * current record. Data link notices keep the copy current: reload replaces it whole inside a model
 * reset, and refreshRow rewrites one row. fieldOf_ maps columns to fields of that copy and must be
 * rebuilt by resolveColumns whenever the layout, a binding or the copy's field names change. A
 * tick travels the other way, through setData and writeCheck into the data set, and reaches rows_
 * only through the notices that follow.
 */
#include "framework/DataGridModel.h"

#include "platform/data/ClientDataSet.h"
#include "platform/data/DataError.h"
#include "platform/data/DataSource.h"
#include "platform/data/Field.h"
#include "platform/ui/Dispatcher.h"
#include "platform/ui/FormatSettings.h"

namespace r01::framework {

using r01::data::DataSetState;
using r01::data::UsageError;
using r01::data::Value;

TDataGridModel::TDataGridModel(QObject* parent) : QAbstractTableModel(parent) {}

void TDataGridModel::SetAutoColumns() {
  beginResetModel();
  fixed_ = false;
  columns_.clear();
  // The check column is a position in the old layout, so it doesn't carry over to the new one.
  checkColumn_ = -1;
  resolveColumns();
  endResetModel();
}

void TDataGridModel::SetFixedColumns(int count) {
  beginResetModel();
  fixed_ = true;
  columns_.assign(static_cast<size_t>(std::max(count, 0)), Column{});
  checkColumn_ = -1;
  resolveColumns();
  endResetModel();
}

void TDataGridModel::BindColumn(int column, const QString& fieldName) {
  if (!fixed_) throw UsageError(QStringLiteral("Data grid: columns follow the fields; none can be bound"));
  if (column < 0 || column >= static_cast<int>(columns_.size()))
    throw UsageError(QStringLiteral("Data grid: field '%1' would need column %2, but the grid has %3 columns")
                         .arg(fieldName)
                         .arg(column)
                         .arg(columns_.size()));
  Column& c = columns_[static_cast<size_t>(column)];
  if (c.fieldName == fieldName) return;
  c.fieldName = fieldName;
  resolveColumns();
  Q_EMIT headerDataChanged(Qt::Horizontal, column, column);
  // Without rows the lower corner would be row -1, which is no valid index.
  if (!rows_.names.empty() && rows_.RowCount() > 0)
    Q_EMIT dataChanged(index(0, column), index(rows_.RowCount() - 1, column));
}

void TDataGridModel::SetColumnTitle(int column, const QString& title) {
  if (!fixed_ || column < 0 || column >= static_cast<int>(columns_.size())) return;
  columns_[static_cast<size_t>(column)].title = title;
  Q_EMIT headerDataChanged(Qt::Horizontal, column, column);
}

void TDataGridModel::SetCheckColumn(int column, const QString& checkedValue, const QString& uncheckedValue) {
  // A column outside the fixed layout gives -1, which turns the check column off.
  checkColumn_ = fixed_ && column >= 0 && column < static_cast<int>(columns_.size()) ? column : -1;
  checkedValue_ = checkedValue;
  uncheckedValue_ = uncheckedValue;
}

QString TDataGridModel::ColumnFieldName(int column) const {
  if (column < 0 || column >= columnCount()) return {};
  if (fixed_) return columns_[static_cast<size_t>(column)].fieldName;
  return rows_.names[static_cast<size_t>(column)];
}

int TDataGridModel::ColumnFieldIndex(int column) const {
  if (column < 0 || column >= static_cast<int>(fieldOf_.size())) return -1;
  return fieldOf_[static_cast<size_t>(column)];
}

r01::data::DataSet* TDataGridModel::DataSet() const {
  return GetDataSource() ? GetDataSource()->GetDataSet() : nullptr;
}

int TDataGridModel::CurrentRow() const {
  const r01::data::DataSet* ds = DataSet();
  if (!ds || !ds->Active()) return -1;
  // Record 1 is row 0, and a RecNo of 0 comes out as -1, meaning no row.
  return ds->RecNo() - 1;
}

// Null covers both a row outside the copy and a column without a field. The pointer leads into
// rows_, so it must not be kept across a reload.
const Value* TDataGridModel::cell(int row, int column) const {
  if (row < 0 || row >= rows_.RowCount()) return nullptr;
  const int field = ColumnFieldIndex(column);
  return field < 0 ? nullptr : &rows_.cells.At(row, field);
}

QString TDataGridModel::CellText(int row, int column) const {
  const Value* v = cell(row, column);
  return v ? DisplayText(*v) : QString();
}

QString TDataGridModel::DisplayText(const Value& value) {
  const r01::ui::FormatSettings& format = r01::ui::FormatSettings::Module();
  switch (value.kind()) {
    case Value::Kind::Null: return {};
    case Value::Kind::Float: {
      QString text = Value::formatDouble(value.toFloat());
      // With a comma as DecimalSeparator, 1.5 is shown as 1,5.
      text.replace(u'.', format.DecimalSeparator);
      return text;
    }
    case Value::Kind::DateTime: {
      const QDateTime dt = r01::data::DateTimeConv::toQDateTime(value.toDateTime());
      if (!dt.isValid()) return value.toText();
      QString text = format.FormatShortDate(dt.date());
      // The colons are swapped in the time part alone, before it is appended, so the date's own
      // separators stay as formatted.
      if (dt.time() != QTime(0, 0))
        text += u' ' + dt.time().toString(QStringLiteral("hh:mm:ss")).replace(u':', format.TimeSeparator);
      return text;
    }
    case Value::Kind::Blob: return QStringLiteral("(BLOB)");
    case Value::Kind::Integer:
    case Value::Kind::Text: break;
  }
  return value.toText();
}

int TDataGridModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : rows_.RowCount(); }

int TDataGridModel::columnCount(const QModelIndex& parent) const {
  if (parent.isValid()) return 0;
  return fixed_ ? static_cast<int>(columns_.size()) : static_cast<int>(rows_.names.size());
}

QVariant TDataGridModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid()) return {};
  const Value* v = cell(index.row(), index.column());
  // Returns before the text roles, so this column shows a box and no text; a cell without a value
  // gets no box either.
  if (index.column() == checkColumn_) {
    if (role == Qt::CheckStateRole && v) return DisplayText(*v) == checkedValue_ ? Qt::Checked : Qt::Unchecked;
    if (role == Qt::TextAlignmentRole) return Qt::AlignCenter;
    return {};
  }
  switch (role) {
    case Qt::DisplayRole: return v ? DisplayText(*v) : QString();
    case Qt::TextAlignmentRole:
      // Alignment follows each value, not the column, so a null among numbers counts as
      // left-aligned.
      return v && v->isNumber() ? QVariant(Qt::AlignRight | Qt::AlignVCenter)
                                : QVariant(Qt::AlignLeft | Qt::AlignVCenter);
    default: return {};
  }
}

QVariant TDataGridModel::headerData(int section, Qt::Orientation orientation, int role) const {
  // The marker is worked out from the live record on each request, so after a move the header only
  // has to be announced as changed.
  if (orientation == Qt::Vertical) {
    // The row indicator: a marker on the current record.
    if (role == Qt::DisplayRole) return section == CurrentRow() ? QStringLiteral("\u25B6") : QString();
    return {};
  }
  if (role == Qt::TextAlignmentRole) return Qt::AlignCenter;
  if (role != Qt::DisplayRole || section < 0 || section >= columnCount()) return {};
  if (fixed_) {
    const Column& c = columns_[static_cast<size_t>(section)];
    // Tests for null, not empty: a title set to a non-null empty text gives a blank heading.
    if (!c.title.isNull()) return c.title;
    const int field = ColumnFieldIndex(section);
    // While the field is absent, as with a closed data set, the bound name itself serves as
    // heading.
    return field >= 0 ? rows_.names[static_cast<size_t>(field)] : c.fieldName;
  }
  return rows_.names[static_cast<size_t>(section)];
}

Qt::ItemFlags TDataGridModel::flags(const QModelIndex& index) const {
  if (!index.isValid()) return Qt::NoItemFlags;
  Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
  if (index.column() == checkColumn_ && ColumnFieldIndex(index.column()) >= 0) f |= Qt::ItemIsUserCheckable;
  return f;
}

bool TDataGridModel::setData(const QModelIndex& index, const QVariant& value, int role) {
  if (role != Qt::CheckStateRole || !index.isValid() || index.column() != checkColumn_) return false;
  // A partially checked state counts as unticked.
  const bool checked = value.toInt() == Qt::Checked;
  // Qt's view calls this from its event handling: errors stop here.
  return r01::ui::Dispatcher::Run([&] { writeCheck(index.row(), checked); });
}

void TDataGridModel::writeCheck(int row, bool checked) {
  r01::data::DataSet* ds = DataSet();
  if (!ds) return;
  const QString fieldName = ColumnFieldName(checkColumn_);
  // Looked up before the record is moved or put in edit state, so a failure here leaves both as
  // they were.
  r01::data::Field& field = ds->FieldByName(fieldName);
  // Edit works on the current record, so the ticked row must become current first: row 4 is record
  // 5.
  ds->SetRecNo(row + 1);
  ds->Edit();
  field.SetValue(Value::text(checked ? checkedValue_ : uncheckedValue_));
  ds->Post();
}

void TDataGridModel::resolveColumns() {
  const int count = columnCount();
  // Columns start as -1 and keep it when unbound or unmatched; if two fields share a name, the
  // first is taken.
  fieldOf_.assign(static_cast<size_t>(count), -1);
  for (int c = 0; c < count; ++c) {
    if (!fixed_) {
      fieldOf_[static_cast<size_t>(c)] = c;
      continue;
    }
    const QString& name = columns_[static_cast<size_t>(c)].fieldName;
    if (name.isEmpty()) continue;
    for (size_t f = 0; f < rows_.names.size(); ++f) {
      if (rows_.names[f].compare(name, Qt::CaseInsensitive) == 0) {
        fieldOf_[static_cast<size_t>(c)] = static_cast<int>(f);
        break;
      }
    }
  }
}

void TDataGridModel::reload() {
  beginResetModel();
  r01::data::DataSet* ds = DataSet();
  if (ds && ds->Active())
    rows_ = ds->CopyData();
  else
    rows_ = r01::data::RowData{{}, {}, r01::data::RowStore(0)};
  // These are row numbers in the old copy and mean nothing in the new one.
  editRow_ = postedRow_ = -1;
  resolveColumns();
  endResetModel();
  // The reset makes the view lose its current row, so the row is announced again, once the new
  // rows are in place.
  Q_EMIT CurrentRowChanged(CurrentRow());
}

void TDataGridModel::refreshRow(int row) {
  r01::data::DataSet* ds = DataSet();
  // CurrentValue reads the current record, so a single row can be refreshed only while it is
  // current and the fields still match the copy; otherwise everything is read again.
  if (!ds || !ds->Active() || row < 0 || row >= rows_.RowCount() || ds->RecNo() - 1 != row ||
      ds->FieldCount() != static_cast<int>(rows_.names.size())) {
    reload();
    return;
  }
  for (int f = 0; f < ds->FieldCount(); ++f) rows_.cells.At(row, f) = ds->CurrentValue(f);
  if (columnCount() > 0) Q_EMIT dataChanged(index(row, 0), index(row, columnCount() - 1));
}

void TDataGridModel::ActiveChanged() { reload(); }

void TDataGridModel::DataSetChanged() {
  const int posted = postedRow_;
  // Used up at once, so a later change isn't mistaken for the result of this edit.
  postedRow_ = -1;
  // A posted edit of an unsorted data set leaves every other row in place.
  const auto* client = dynamic_cast<const r01::data::ClientDataSet*>(DataSet());
  const bool sorted = client && !client->IndexFieldNames().isEmpty();
  // An equal count rules out a net gain or loss of rows. With 10 rows copied and row 3 posted, 10
  // records refresh row 3 alone, while 11 force a reload.
  if (posted >= 0 && !sorted && DataSet() && DataSet()->RecordCount() == rows_.RowCount())
    refreshRow(posted);
  else
    reload();
}

void TDataGridModel::DataSetScrolled() {
  // The row that held the marker isn't remembered, so the whole vertical header is announced.
  if (rowCount() > 0) Q_EMIT headerDataChanged(Qt::Vertical, 0, rowCount() - 1);
  Q_EMIT CurrentRowChanged(CurrentRow());
}

void TDataGridModel::EditingChanged() {
  const r01::data::DataSet* ds = DataSet();
  if (ds && ds->State() == DataSetState::Edit) {
    editRow_ = CurrentRow();
  } else {
    // Editing row 3 sets editRow_ to 3; leaving the edit hands the 3 to postedRow_, where
    // DataSetChanged finds it, provided it runs afterwards. Any state other than Edit leaves -1
    // behind, which leads to a full reload.
    postedRow_ = editRow_;
    editRow_ = -1;
  }
}

void TDataGridModel::RecordChanged(r01::data::Field* /*field*/) {
  // Shows a changed value while the record is still being edited, before it is posted.
  if (editRow_ >= 0) refreshRow(editRow_);
}

}  // namespace r01::framework
