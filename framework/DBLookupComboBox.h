#pragma once
// TDBLookupComboBox, a drop-down list of the rows of a list source: it shows
// each row's ListField and stands for the KeyField of the row picked.
//
// The items are read from the list source's row set whenever it opens,
// reopens or changes as a whole (one pass over the rows, the row set's
// position restored). Picking an item — by the user or through
// SetKeyValue — makes its key the KeyValue and moves the row set to that
// item's row, so code reading the row set's current row reads the line
// picked. A key that matches no row leaves the list with no item selected
// and no text.

#include "platform/data/Value.h"

#include <QComboBox>

#include <memory>
#include <vector>

namespace r01::data {
class DataSource;
}

namespace r01::framework {

/// The data-aware lookup combo box.
class TDBLookupComboBox : public QComboBox {
 public:
  /// An empty list without a source.
  explicit TDBLookupComboBox(QWidget* parent = nullptr);
  /// Leaves its list source.
  ~TDBLookupComboBox() override;

  /// The field whose value the list stands for (found case-insensitively).
  QString KeyField;
  /// The field the list shows.
  QString ListField;

  /// The source of the rows (nullptr: none). Reads the rows when open.
  void SetListSource(data::DataSource* source);
  /// The source of the rows.
  data::DataSource* ListSource() const;

  /// The key of the item picked; null when none is.
  const data::Value& KeyValue() const { return keyValue_; }
  /// Picks the item whose key equals key (numbers compare as numbers) and
  /// moves the row set to its row; none matching: no item, no text, and the
  /// key kept as given.
  void SetKeyValue(const data::Value& key);

  /// Reads the items again from the row set (the list source calls it).
  void RefreshList();

 private:
  class ListLink;
  void picked(int index);
  int indexOf(const data::Value& key) const;

  std::unique_ptr<ListLink> link_;
  std::vector<data::Value> keys_;  // one per item
  std::vector<int> rows_;          // the row (RecNo) of each item
  data::Value keyValue_;
};

}  // namespace r01::framework
