/*
 * Runs a caller's SELECT inside an outer one, shows its rows in a grid and hands back one column
 * of the accepted row. Open prepares the connection, the statement and the combo boxes before
 * exec(). While the dialog is up, a search or a title click changes statement_ and runs it again,
 * and cdsMainAfterOpen adjusts the grid to the new rows.
 */
#include "lookup/PesquisaGlobal7.h"

#include "ui_PesquisaGlobal7.h"

#include "framework/DataGrid.h"
#include "lookup/LookupCallEnd_p.h"
#include "platform/ui/HourglassCursor.h"
#include "platform/ui/SpeedButton.h"
#include "session/GlobalLibrary.h"

namespace r01::lookup {

TF_PesquisaGlobal7* F_PesquisaGlobal7 = nullptr;

TF_PesquisaGlobal7::TF_PesquisaGlobal7(QObject* owner)
    : TLookupDialog(owner), ui_(std::make_unique<Ui::F_PesquisaGlobal7>()) {
  ApplyForm([this](QDialog* dialog) {
    ui_->setupUi(dialog);
    return FormControls{ui_->FormLayout,     ui_->Panel1,         ui_->ComboBox1,     ui_->ComboBox2, ui_->Word_Search,
                        ui_->RadioMaiuscula, ui_->RadioMinuscula, ui_->RadioIdentico, ui_->DBGrid1};
  });
  ui_->DBGrid1->OnDblClick = [this](QObject* sender) { DBGrid1DblClick(sender); };
  ui_->DBGrid1->OnTitleClick = [this](int column) { DBGrid1TitleClick(column); };
}

TF_PesquisaGlobal7::~TF_PesquisaGlobal7() = default;

TDataGrid* TF_PesquisaGlobal7::DBGrid1() const { return ui_->DBGrid1; }

r01::data::Value TF_PesquisaGlobal7::Open(const QString& SQL, int ResultField, int DefaultField, int DefaultOperator,
                                          pgStyle Style, const QString& OrderField) {
  cdsMain.Close();
  // Destroyed on every way out, a thrown statement error included, and only after the return value
  // has been built from cdsMain.
  const LookupCallEnd callEnd(cdsMain, query);
  query.SetConnection(&r01::session::ModuleConnection(QStringLiteral("Lookup")));

  statement_ = TLookupStatement(QStringLiteral("SELECT * FROM ("), SQL, QStringLiteral(")"));
  if (!OrderField.isEmpty()) statement_.SetTail({TLookupFilter::OrderLine(TLookupFilter::TrimBlanks(OrderField))});
  RunStatement();

  ShowSearchPanel(Style == pgWordSearch);
  if (Style == pgWordSearch) {
    QComboBox* columns = ComboBox1();
    ListFields();
    int rowid = -1;
    for (int i = 0; i < cdsMain.FieldCount(); ++i)
      if (cdsMain.Fields(i).FieldName().toUpper() == u"ROWID") rowid = i;
    // Chosen while ROWID is still listed. With ROWID, NOME, CIDADE and DefaultField 2 this picks
    // index 1, NOME; removing entry 0 then moves NOME to index 0, still selected.
    columns->setCurrentIndex(EntryIndex(DefaultField, columns->count()));
    if (rowid >= 0) {
      // DefaultField counts the ROWID column; the chosen column stays chosen.
      const bool rowidChosen = columns->currentIndex() == rowid;
      columns->removeItem(rowid);
      // Qt moves the selection to a neighbour when the current entry is removed, so it is cleared
      // by hand.
      if (rowidChosen) columns->setCurrentIndex(-1);
    }
    ComboBox2()->setCurrentIndex(EntryIndex(DefaultOperator, ComboBox2()->count()));
    Tag = 1;
  } else {
    Tag = 0;
  }

  if (exec() != QDialog::Accepted) return r01::data::Value();
  // ResultField counts from 1 and Fields from 0, so 3 reads Fields(2). ROWID counts here, as it is
  // hidden in the grid only.
  return cdsMain.Fields(ResultField - 1).AsValue();
}

void TF_PesquisaGlobal7::RowsOpened() { cdsMainAfterOpen(cdsMain); }

void TF_PesquisaGlobal7::DBGrid1DblClick(QObject* /*Sender*/) { B_OK()->Click(); }

void TF_PesquisaGlobal7::B_LocalizaClick(QObject* /*Sender*/) {
  RunSearch();
  AcceptSingleRow();
}

void TF_PesquisaGlobal7::DBGrid1TitleClick(int Column) {
  const r01::ui::HourglassCursor hourglass;
  // Replaces the whole tail, so only the column clicked last orders the rows.
  statement_.SetTail({TLookupFilter::OrderLine(ui_->DBGrid1->GridModel()->ColumnFieldName(Column))});
  RunStatement();
}

// The hidden state is written for each column, not just for ROWID, so a position hidden under an
// earlier statement shows again when another field takes it.
void TF_PesquisaGlobal7::cdsMainAfterOpen(r01::data::DataSet& DataSet) {
  TDataGrid* grid = ui_->DBGrid1;
  for (int i = 0; i < DataSet.FieldCount(); ++i)
    grid->setColumnHidden(i, DataSet.Fields(i).FieldName().toUpper() == u"ROWID");
  grid->resizeColumnsToContents();
  grid->ShowCurrentRecord();
}

}  // namespace r01::lookup
