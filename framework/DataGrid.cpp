/*
 * Ties the view's current index to the data set's current record in both directions. The model's
 * CurrentRowChanged runs followRecord, which moves the selection; the selection model's
 * currentChanged runs followView, which moves the record. Both hold syncing_ while they work, so
 * the echo of a move is dropped and doesn't start another. View rows count from 0 and RecNo from
 * 1, hence the shifts by one.
 */
#include "framework/DataGrid.h"

#include "platform/data/DataSet.h"
#include "platform/ui/Dispatcher.h"

#include <QHeaderView>
#include <QMouseEvent>

namespace r01::framework {

TDataGrid::TDataGrid(QWidget* parent) : QTableView(parent), model_(new TDataGridModel(this)) {
  setModel(model_);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setShowGrid(true);
  setWordWrap(false);
  horizontalHeader()->setSectionsClickable(true);
  horizontalHeader()->setHighlightSections(false);
  horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
  verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
  verticalHeader()->setFixedWidth(12);
  SetBoldTitles(true);

  connect(model_, &TDataGridModel::CurrentRowChanged, this, [this](int row) { followRecord(row); });
  // setModel has to come first, as it creates the selection model connected here; a later setModel
  // would bring a new one without this connection.
  connect(selectionModel(), &QItemSelectionModel::currentChanged, this,
          [this](const QModelIndex& current) { followView(current); });
  r01::ui::Dispatcher::Connect(horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int column) {
    if (OnTitleClick) OnTitleClick(column);
  });
}

void TDataGrid::SetDataSource(r01::data::DataSource* source) { model_->SetDataSource(source); }

void TDataGrid::SetBoldTitles(bool bold) {
  QFont font = horizontalHeader()->font();
  font.setBold(bold);
  horizontalHeader()->setFont(font);
}

void TDataGrid::mouseDoubleClickEvent(QMouseEvent* event) {
  QTableView::mouseDoubleClickEvent(event);
  if (event->button() == Qt::LeftButton) r01::ui::Dispatcher::Fire(OnDblClick, this);
}

void TDataGrid::ShowCurrentRecord() { followRecord(model_->CurrentRow()); }

void TDataGrid::followRecord(int row) {
  if (syncing_) return;
  syncing_ = true;
  if (row < 0) {
    // Drops the current index as well as the selection; clearSelection alone would leave the old
    // row current.
    selectionModel()->clear();
  } else {
    // Land on a visible column, so the row shows as current and the keys move from it.
    int column = currentIndex().isValid() ? currentIndex().column() : 0;
    if (isColumnHidden(column)) {
      for (int c = 0; c < model_->columnCount(); ++c) {
        if (!isColumnHidden(c)) {
          column = c;
          break;
        }
      }
    }
    const QModelIndex target = model_->index(row, column);
    selectionModel()->setCurrentIndex(target, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  }
  syncing_ = false;
}

void TDataGrid::followView(const QModelIndex& current) {
  if (syncing_ || !current.isValid()) return;
  r01::data::DataSet* ds = model_->DataSet();
  // Record 3 is row 2, so moving sideways within row 2 leaves the data set alone.
  if (!ds || !ds->Active() || ds->RecNo() - 1 == current.row()) return;
  syncing_ = true;
  // Run stops errors here, so syncing_ is released below even when the move fails.
  r01::ui::Dispatcher::Run([&] { ds->SetRecNo(current.row() + 1); });
  syncing_ = false;
}

}  // namespace r01::framework
