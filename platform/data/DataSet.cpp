/*
 * Holds a fetched result in memory and serves it through a cursor, a sort order and an edit
 * buffer. cells_ keeps the rows as loaded, order_ lists their record numbers in display order, and
 * pos_ is an index into order_, not into cells_. Sorting therefore only rearranges order_, and a
 * bookmark, which holds a record number, outlives it. Edit copies the current row to editBuffer_,
 * and Post moves it back. Attached sources hear of changes through notify, after the state has
 * been updated.
 */
#include "platform/data/DataSet.h"

#include "platform/data/DataError.h"
#include "platform/data/DataSource.h"

#include <algorithm>
#include <numeric>

namespace r01::data {

DataSet::DataSet() = default;

DataSet::~DataSet() {
  // Walks a copy, because a source that detaches itself changes sources_.
  for (DataSource* s : std::vector<DataSource*>(sources_)) s->SetDataSet(nullptr);
}

void DataSet::CheckActive() const {
  if (!Active())
    throw UsageError(QStringLiteral("%1: cannot perform this operation on a closed data set")
                         .arg(Name.isEmpty() ? QStringLiteral("Data set") : Name));
}

void DataSet::Close() noexcept {
  if (!Active()) return;
  state_ = DataSetState::Inactive;
  fields_.clear();
  names_.clear();
  types_.clear();
  cells_.Clear();
  order_.clear();
  editBuffer_.clear();
  pos_ = -1;
  bof_ = eof_ = true;
  notify(Event::Active);
}

void DataSet::OpenWith(RowData data) {
  // Listeners of an open set hear of the closing first and of the new content at the end.
  Close();
  const int cols = static_cast<int>(data.names.size());
  names_ = std::move(data.names);
  types_ = std::move(data.types);
  cells_ = std::move(data.cells);
  fields_.clear();
  fields_.reserve(static_cast<size_t>(cols));
  for (int i = 0; i < cols; ++i)
    fields_.push_back(std::make_unique<Field>(this, i, names_[static_cast<size_t>(i)], types_[static_cast<size_t>(i)]));
  const int rows = cells_.Rows();
  order_.resize(static_cast<size_t>(rows));
  // Starts in load order: position i shows record i.
  std::iota(order_.begin(), order_.end(), 0);
  // Bookmarks taken from earlier content carry an older number and stop being valid.
  ++generation_;
  state_ = DataSetState::Browse;
  pos_ = rows ? 0 : -1;
  bof_ = true;
  eof_ = rows == 0;
  if (!sortColumns_.empty()) SortBy(sortColumns_);
  notify(Event::Active);
}

void DataSet::SortBy(const std::vector<int>& columns) {
  // Remembered even when the set is closed, since OpenWith and Post sort by these columns again.
  // An empty list stops that but leaves the present order as it is.
  sortColumns_ = columns;
  if (!Active() || order_.empty() || columns.empty()) return;
  // The cursor follows its record, not its position; the new position is looked up after the sort.
  const int current = pos_ >= 0 ? record() : -1;
  if (!sortNumeric(columns)) {
    // Being stable, the sort leaves rows with equal keys in their present order, which may come
    // from an earlier sort rather than from loading.
    std::stable_sort(order_.begin(), order_.end(), [&](int a, int b) {
      const Value* ra = cells_.Row(a);
      const Value* rb = cells_.Row(b);
      for (int c : columns) {
        const int r = Value::compare(ra[c], rb[c]);
        if (r != 0) return r < 0;
      }
      return false;
    });
  }
  if (current >= 0) pos_ = static_cast<int>(std::find(order_.begin(), order_.end(), current) - order_.begin());
  notify(Event::Changed);
}

// Numeric keys (whole numbers that a double holds exactly, floats, nulls)
// sort on a compact copy of the keys: far fewer cache misses than comparing
// Values across the store. Returns false when a key column holds anything else.
bool DataSet::sortNumeric(const std::vector<int>& columns) {
  // Also bounded by the nulls mask, which has one bit per key. Longer key lists take the general
  // comparison.
  constexpr size_t kMaxKeys = 4;
  if (columns.size() > kMaxKeys) return false;
  struct Entry {
    double key[kMaxKeys];
    unsigned char nulls;  // bit k set: key k is null
    int record;
  };
  // The keys are gathered here without touching order_, so returning false halfway leaves the
  // general sort its input intact.
  std::vector<Entry> entries(order_.size());
  for (size_t i = 0; i < order_.size(); ++i) {
    Entry& e = entries[i];
    e.record = order_[i];
    e.nulls = 0;
    const Value* row = cells_.Row(e.record);
    for (size_t k = 0; k < columns.size(); ++k) {
      const Value& v = row[columns[k]];
      switch (v.kind()) {
        case Value::Kind::Null:
          e.nulls |= static_cast<unsigned char>(1u << k);
          e.key[k] = 0;
          break;
        case Value::Kind::Float:
          e.key[k] = v.toFloat();
          // Only NaN differs from itself; it has no place in the ordering that stable_sort
          // requires, so such a column is left to Value::compare.
          if (e.key[k] != e.key[k]) return false;
          break;
        case Value::Kind::Integer: {
          const qint64 n = v.toInteger();
          // Beyond 2^53 neighbouring whole numbers share a double: 9007199254740993 would become
          // 9007199254740992 and tie with it.
          if (n > (qint64(1) << 53) || n < -(qint64(1) << 53)) return false;
          e.key[k] = static_cast<double>(n);
          break;
        }
        default: return false;
      }
    }
  }
  const size_t keys = columns.size();
  std::stable_sort(entries.begin(), entries.end(), [keys](const Entry& a, const Entry& b) {
    for (size_t k = 0; k < keys; ++k) {
      const bool na = a.nulls & (1u << k), nb = b.nulls & (1u << k);
      // The null one goes first; two nulls tie and the next key decides, so (null, 2) comes before
      // (null, 5).
      if (na != nb) return na;
      if (na) continue;
      if (a.key[k] != b.key[k]) return a.key[k] < b.key[k];
    }
    return false;
  });
  for (size_t i = 0; i < entries.size(); ++i) order_[i] = entries[i].record;
  return true;
}

Field& DataSet::Fields(int i) {
  CheckActive();
  if (i < 0 || i >= FieldCount())
    throw UsageError(QStringLiteral("%1: field index %2 out of range").arg(Name, QString::number(i)));
  return *fields_[static_cast<size_t>(i)];
}

Field* DataSet::FindField(const QString& name) {
  for (auto& f : fields_)
    if (f->FieldName().compare(name, Qt::CaseInsensitive) == 0) return f.get();
  return nullptr;
}

Field& DataSet::FieldByName(const QString& name) {
  if (Field* f = FindField(name)) return *f;
  throw UsageError(
      QStringLiteral("%1: field '%2' not found").arg(Name.isEmpty() ? QStringLiteral("Data set") : Name, name));
}

// Moving away from a record being edited posts it. Post may re-sort and so change pos_, which is
// why callers use pos_ only after this call.
void DataSet::checkBrowse() {
  CheckActive();
  if (state_ == DataSetState::Edit) Post();
}

void DataSet::First() {
  checkBrowse();
  pos_ = order_.empty() ? -1 : 0;
  bof_ = true;
  eof_ = order_.empty();
  notify(Event::Scrolled);
}

void DataSet::Last() {
  checkBrowse();
  pos_ = static_cast<int>(order_.size()) - 1;
  eof_ = true;
  bof_ = order_.empty();
  notify(Event::Scrolled);
}

// A move past either end stops on the outermost row and sets that end's flag. With 5 rows and pos_
// 3, MoveBy(3) aims at 6, stops at 4 and sets eof_; MoveBy(1) lands on 4 with eof_ still false, so
// a loop that runs until eof_ also visits the last row.
void DataSet::MoveBy(int n) {
  checkBrowse();
  if (order_.empty()) {
    bof_ = eof_ = true;
    return;
  }
  const int last = static_cast<int>(order_.size()) - 1;
  const int target = pos_ + n;
  bof_ = eof_ = false;
  if (target > last) {
    pos_ = last;
    eof_ = true;
  } else if (target < 0) {
    pos_ = 0;
    bof_ = true;
  } else {
    pos_ = target;
  }
  notify(Event::Scrolled);
}

void DataSet::Next() { MoveBy(1); }
void DataSet::Prior() { MoveBy(-1); }

void DataSet::SetRecNo(int n) {
  checkBrowse();
  if (order_.empty()) return;
  // n counts from 1 and is clamped: with 5 rows, 0 gives the first row and 99 the last.
  pos_ = std::clamp(n, 1, static_cast<int>(order_.size())) - 1;
  bof_ = eof_ = false;
  notify(Event::Scrolled);
}

Bookmark DataSet::GetBookmark() const {
  CheckActive();
  // On an empty set the record is -1, which BookmarkValid rejects.
  return Bookmark{pos_ >= 0 ? record() : -1, generation_};
}

bool DataSet::BookmarkValid(const Bookmark& b) const {
  return Active() && b.generation == generation_ && b.record >= 0 && b.record < static_cast<int>(order_.size());
}

void DataSet::GotoBookmark(const Bookmark& b) {
  checkBrowse();
  if (!BookmarkValid(b))
    throw UsageError(QStringLiteral("%1: bookmark not found").arg(Name.isEmpty() ? QStringLiteral("Data set") : Name));
  // The record number stays fixed while sorting moves it, so its present position has to be
  // searched for.
  pos_ = static_cast<int>(std::find(order_.begin(), order_.end(), b.record) - order_.begin());
  bof_ = eof_ = false;
  notify(Event::Scrolled);
}

void DataSet::Edit() {
  CheckActive();
  if (state_ == DataSetState::Edit) return;
  if (order_.empty())
    throw UsageError(
        QStringLiteral("%1: cannot edit an empty data set").arg(Name.isEmpty() ? QStringLiteral("Data set") : Name));
  const Value* row = cells_.Row(record());
  editBuffer_.assign(row, row + names_.size());
  state_ = DataSetState::Edit;
  notify(Event::Editing);
}

void DataSet::Post() {
  CheckActive();
  if (state_ != DataSetState::Edit) return;
  // Must run while pos_ still points at the edited record, before any re-sort.
  std::move(editBuffer_.begin(), editBuffer_.end(), cells_.Row(record()));
  editBuffer_.clear();
  // CurrentValue reads the buffer in Edit state, so the state changes before listeners are told
  // and may read again.
  state_ = DataSetState::Browse;
  notify(Event::Editing);
  // The edit may have changed a sort key. SortBy sends Changed itself, so only the unsorted case
  // sends it here.
  if (!sortColumns_.empty())
    SortBy(sortColumns_);
  else
    notify(Event::Changed);
}

void DataSet::Cancel() {
  if (state_ != DataSetState::Edit) return;
  editBuffer_.clear();
  state_ = DataSetState::Browse;
  notify(Event::Editing);
  // The shown values fall back to the stored ones, so listeners must read the record again.
  notify(Event::Changed);
}

const Value& DataSet::CurrentValue(int col) const {
  CheckActive();
  if (state_ == DataSetState::Edit) return editBuffer_[static_cast<size_t>(col)];
  if (pos_ < 0) {
    // Static, because the function returns a reference that must outlive the call.
    static const Value null;
    return null;
  }
  return cells_.At(record(), col);
}

void DataSet::SetCurrentValue(int col, Value v) {
  CheckActive();
  if (state_ != DataSetState::Edit)
    throw UsageError(
        QStringLiteral("%1: data set not in edit mode").arg(Name.isEmpty() ? QStringLiteral("Data set") : Name));
  editBuffer_[static_cast<size_t>(col)] = std::move(v);
  notify(Event::Record, fields_[static_cast<size_t>(col)].get());
}

RowData DataSet::CopyData() const {
  CheckActive();
  RowData d;
  d.names = names_;
  d.types = types_;
  const int cols = static_cast<int>(names_.size());
  d.cells = RowStore(cols);
  // Rows are copied in display order, so the copy's load order is the present sort. Values still
  // in the edit buffer are not included.
  for (int r : order_) std::copy_n(cells_.Row(r), cols, d.cells.AppendRow());
  return d;
}

RowData DataSet::ReleaseData() {
  CheckActive();
  RowData d;
  d.names = std::move(names_);
  d.types = std::move(types_);
  d.cells = std::move(cells_);
  // Moved-from containers have unspecified content, so they are reset before Close, which then
  // notifies the listeners. Unlike CopyData, the rows leave in load order.
  names_.clear();
  types_.clear();
  cells_ = RowStore();
  Close();
  return d;
}

void DataSet::AttachSource(DataSource* s) {
  // A source is listed once, so attaching it again does not double its notifications.
  if (std::find(sources_.begin(), sources_.end(), s) == sources_.end()) sources_.push_back(s);
}

void DataSet::DetachSource(DataSource* s) {
  sources_.erase(std::remove(sources_.begin(), sources_.end(), s), sources_.end());
}

void DataSet::notify(Event e, Field* f) {
  // Walks a copy, so a listener may attach or detach sources while it is being told.
  for (DataSource* s : std::vector<DataSource*>(sources_)) {
    switch (e) {
      case Event::Active: s->NotifyActive(); break;
      case Event::Changed: s->NotifyChanged(); break;
      case Event::Scrolled: s->NotifyScrolled(); break;
      case Event::Editing: s->NotifyEditing(); break;
      case Event::Record: s->NotifyRecord(f); break;
    }
  }
}

}  // namespace r01::data
