#pragma once
// The data grid: a read-only table view over a data source (TDataGridModel)
// whose current row is the data set's current record, both ways. Moving in
// the grid moves the record; moving the record (First, Next, a bookmark)
// moves the grid. Whole rows are selected, one at a time.
//
// Events for the window that holds the grid, run through the dispatcher:
// OnDblClick (a double click anywhere in the rows' area) and OnTitleClick
// (a click on a column title, with the column). The left-hand row indicator
// marks the current record.

#include "framework/DataGridModel.h"
#include "platform/ui/Events.h"

#include <QTableView>

#include <functional>

namespace r01::data {
class DataSource;
}

namespace r01::framework {

/// A grid over a data source.
class TDataGrid : public QTableView {
  Q_OBJECT

 public:
  /// An empty grid (no data source).
  explicit TDataGrid(QWidget* parent = nullptr);

  /// Shows the data set of source (nullptr: nothing).
  void SetDataSource(r01::data::DataSource* source);
  /// The grid's model.
  TDataGridModel* GridModel() const { return model_; }
  /// The bold title font is used when true (the default).
  void SetBoldTitles(bool bold);
  /// Makes the data set's current record the grid's current row again, in a
  /// visible column; for use after columns were hidden or shown.
  void ShowCurrentRecord();

  /// A double click in the rows' area (Sender: the grid).
  r01::ui::NotifyEvent OnDblClick;
  /// A click on a column title, with the clicked column.
  std::function<void(int column)> OnTitleClick;

 protected:
  /// Runs OnDblClick after the view's own handling.
  void mouseDoubleClickEvent(QMouseEvent* event) override;

 private:
  void followRecord(int row);
  void followView(const QModelIndex& current);

  TDataGridModel* model_;
  bool syncing_ = false;
};

}  // namespace r01::framework
