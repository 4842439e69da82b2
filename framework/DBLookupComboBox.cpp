/*
 * Keeps the combo's items in step with a list source's rows. ListLink turns the source's notices
 * into RefreshList, which rebuilds the items and selects the one for the remembered key. A user's
 * choice and SetKeyValue both end in picked, which stores the key and moves the row set. Position
 * i means the same row among the items, in keys_ and in rows_, so the three must be filled and
 * cleared together.
 */
#include "framework/DBLookupComboBox.h"

#include "platform/data/DataLink.h"
#include "platform/data/DataSet.h"
#include "platform/data/DataSource.h"
#include "platform/data/Field.h"
#include "platform/ui/Dispatcher.h"

#include <cmath>

namespace r01::framework {

// Hears the list source: a row set opened, closed or changed as a whole.
class TDBLookupComboBox::ListLink : public data::DataLink {
 public:
  explicit ListLink(TDBLookupComboBox& owner) : owner_(owner) {}
  void ActiveChanged() override { owner_.RefreshList(); }
  void DataSetChanged() override { owner_.RefreshList(); }

 private:
  TDBLookupComboBox& owner_;
};

namespace {

bool sameKey(const data::Value& a, const data::Value& b) {
  // A null equals only another null, so it can't match an empty text or a zero through the
  // comparisons below.
  if (a.isNull() || b.isNull()) return a.isNull() && b.isNull();
  const bool numeric = a.isNumber() && b.isNumber();
  if (numeric) return a.toFloat() == b.toFloat();
  return a.toText() == b.toText();
}

}  // namespace

TDBLookupComboBox::TDBLookupComboBox(QWidget* parent) : QComboBox(parent), link_(std::make_unique<ListLink>(*this)) {
  setEditable(false);
  // The activated signal comes from the user's choice, not from setCurrentIndex, so selecting an
  // item in code doesn't run picked.
  ui::Dispatcher::Connect(this, &QComboBox::activated, this, [this](int index) { picked(index); });
}

TDBLookupComboBox::~TDBLookupComboBox() = default;

void TDBLookupComboBox::SetListSource(data::DataSource* source) {
  link_->SetDataSource(source);
  RefreshList();
}

data::DataSource* TDBLookupComboBox::ListSource() const { return link_->GetDataSource(); }

void TDBLookupComboBox::RefreshList() {
  const QSignalBlocker quiet(this);
  clear();
  keys_.clear();
  rows_.clear();
  data::DataSource* source = ListSource();
  data::DataSet* set = source ? source->GetDataSet() : nullptr;
  if (set && set->Active() && !set->IsEmpty()) {
    data::Field& key = set->FieldByName(KeyField);
    data::Field& shown = set->FieldByName(ListField);
    const int current = set->RecNo();
    for (int row = 1; row <= set->RecordCount(); ++row) {
      // Both fields are read at the current record, so the row set itself has to walk.
      set->SetRecNo(row);
      keys_.push_back(key.AsValue());
      rows_.push_back(row);
      addItem(shown.AsString());
    }
    set->SetRecNo(current);
  }
  // The remembered key outlives the rebuild, so its item is selected again wherever it now stands;
  // the row set isn't moved to it.
  setCurrentIndex(indexOf(keyValue_));
}

// With duplicate keys the first row wins.
int TDBLookupComboBox::indexOf(const data::Value& key) const {
  for (size_t i = 0; i < keys_.size(); ++i)
    if (sameKey(keys_[i], key)) return static_cast<int>(i);
  return -1;
}

void TDBLookupComboBox::SetKeyValue(const data::Value& key) {
  keyValue_ = key;
  const int index = indexOf(key);
  {
    const QSignalBlocker quiet(this);
    setCurrentIndex(index);
  }
  if (index >= 0) picked(index);
}

void TDBLookupComboBox::picked(int index) {
  if (index < 0 || index >= static_cast<int>(keys_.size())) return;
  keyValue_ = keys_[static_cast<size_t>(index)];
  data::DataSource* source = ListSource();
  data::DataSet* set = source ? source->GetDataSet() : nullptr;
  // The row number dates from the last refresh, so it is checked against the present count.
  if (set && set->Active() && rows_[static_cast<size_t>(index)] <= set->RecordCount())
    set->SetRecNo(rows_[static_cast<size_t>(index)]);
}

}  // namespace r01::framework
