#pragma once
// TF_PesquisaGlobal7Report, the multi-selection lookup dialog, and its
// module-wide instance F_PesquisaGlobal7Report.
//
// The caller fills parametrosPesquisa (at least Sql), sets ResultField when
// the result column is not the first, and calls Open, which returns a list of
// texts or nothing. The parameters are back at their initial values after
// every call, however it ended.
//
// The statement (MontarSQL) is "SELECT T.*  FROM (", the caller's Sql,
// ") T ", the filter marker, [the filter line], the ordering marker, [the
// active filter line]. The grid (cxGrid1) has eleven fixed columns bound to
// the result's fields by position: column 0 the tick column (field SEL, only
// in multi-selection mode), 1 to 9 the data columns, 10 the hidden
// active-flag column. A result wider than the grid (more than eleven fields
// in multi-selection mode, ten otherwise) makes Open fail quietly.
//
// Active filter: when nomeCampoAtivo is set, or the statement's text holds
// "ATIVO" anywhere (then nomeCampoAtivo becomes "ATIVO"), the "Ativos" and
// "Inativos" boxes add " AND <name> = 1 " or " = 0 " after the ordering
// marker (nothing when both are ticked). Rows whose flag is not 1 show red.
//
// Searching: MontarSQL, then the filter under the hourglass as in the
// single-selection dialog; unless the search came from one of the two boxes,
// one row found is accepted and at the second row the list goes back to its
// first row and the search ends with the silent abort. The first search, run
// as the dialog shows, never accepts.
//
// Keys as in the single-selection dialog: Enter searches in the search box
// and accepts elsewhere, Esc cancels, F3 searches.
//
// Failures while Open prepares the dialog (an invalid statement, a result
// too wide) are dropped without a message: the parameters are reset and
// Open returns nothing. cdsMain is closed and the query untied from the
// connection when Open returns.

#include "CellDrawDelegate.h"
#include "ClientDataSet.h"
#include "DataSetProvider.h"
#include "DataSource.h"
#include "LookupFilter.h"
#include "LookupStatement.h"
#include "ParametrosPesquisa.h"
#include "Query.h"

#include <QDialog>
#include <QStringList>

#include <memory>
#include <optional>

class QCheckBox;
class QComboBox;
class QFrame;
class QLineEdit;
class QMenu;
class QRadioButton;

namespace Ui {
class F_PesquisaGlobal7Report;
}

namespace r01::ui {
class MenuItem;
class SpeedButton;
}  // namespace r01::ui

namespace r01::framework {
class TDataGrid;
class TPopupShortcuts;
}  // namespace r01::framework

namespace r01::lookup {

using r01::framework::CellColours;
using r01::framework::TCellDrawDelegate;
using r01::framework::TDataGrid;
using r01::framework::TPopupShortcuts;

/// The multi-selection lookup dialog.
class TF_PesquisaGlobal7Report : public QDialog {
  Q_OBJECT

 public:
  /// The grid's tick column (grdColunSelecionado).
  static constexpr int grdColunSelecionado = 0;
  /// The grid's hidden active-flag column (grdAtivo).
  static constexpr int grdAtivo = 10;
  /// Number of grid columns.
  static constexpr int GridColumns = 11;
  /// The information box text when both active-filter boxes are clear.
  static const QString& SituacaoMessage();

  /// Creates the dialog from its form, not shown (runs FormCreate); owner
  /// (may be null) owns it as the application object owns the module's windows.
  explicit TF_PesquisaGlobal7Report(QObject* owner = nullptr);
  ~TF_PesquisaGlobal7Report() override;

  /// The search parameters (see TParametrosPesquisa).
  TParametrosPesquisa parametrosPesquisa;
  /// The result column, from 0, among the result's columns without SEL;
  /// 0 at creation and never changed by the dialog.
  int ResultField = 0;
  /// Set to 1 by every Open; FormShow reads it.
  int Tag = 0;

  /// Shows the dialog over parametrosPesquisa (see the overview) and returns
  /// the picked texts: in multi-selection mode the result column of every
  /// ticked row in the rows' order, or of the only row when there is one,
  /// ticked or not (none ticked: an empty list); otherwise the result column
  /// of the current row. Nothing when the user cancels or closes the window,
  /// or when the preparation fails; a failure while the picked values are
  /// read returns those read so far. Null values give empty texts.
  std::optional<QStringList> Open();

  /// The comparison part of a filter line (TLookupFilter::Predicado).
  QString Predicado(const QString& operador, const QString& valor) const;

  /// The wrapped statement as it stands.
  const TLookupStatement& Statement() const { return statement_; }

  /// The toolbar strip.
  QFrame* Panel_ToolBar() const;
  /// "&OK".
  r01::ui::SpeedButton* B_OK() const;
  /// "&Cancela".
  r01::ui::SpeedButton* B_Cancela() const;
  /// "&Localizar" (disabled while the search box is empty).
  r01::ui::SpeedButton* B_Localiza() const;
  /// The search panel (Panel4 on the left, Panel3 on the right).
  QFrame* Panel1() const;
  /// The column to search.
  QComboBox* ComboBox1() const;
  /// The comparison operator.
  QComboBox* ComboBox2() const;
  /// The value to search for.
  QLineEdit* Word_Search() const;
  /// "&Maiúsculas".
  QRadioButton* RadioMaiuscula() const;
  /// "Mi&núsculas".
  QRadioButton* RadioMinuscula() const;
  /// "&Idêntico".
  QRadioButton* RadioIdentico() const;
  /// The active filter panel (shown only with an active-flag column).
  QFrame* pnlAtivo() const;
  /// "Ativos": keep active rows.
  QCheckBox* chkAtivos() const;
  /// "Inativos": keep inactive rows.
  QCheckBox* chkInativos() const;
  /// The tick buttons' panel (multi-selection mode only).
  QFrame* pnlMultiplasSelecao() const;
  /// "Selecionar Todos".
  r01::ui::SpeedButton* b_SelecionarTodos() const;
  /// "Desmarcar Todos".
  r01::ui::SpeedButton* b_DesmarcarTodos() const;
  /// "Inverter Seleção".
  r01::ui::SpeedButton* b_InverterSelecao() const;
  /// The grid of eleven fixed columns.
  TDataGrid* cxGrid1() const;
  /// The grid's cell drawing.
  TCellDrawDelegate* CellDrawing() const { return cellDrawing_; }
  /// Context menu of the form and the grid.
  QMenu* PopupMenu1() const;
  /// Context menu of the search box.
  QMenu* PopupMenu2() const;
  /// "&Localizar" (F3).
  r01::ui::MenuItem* Pesquisar1() const { return pesquisar1_; }
  /// "OK" (Enter).
  r01::ui::MenuItem* OK1() const { return ok1_; }
  /// "Cancela" (Esc).
  r01::ui::MenuItem* Cancela1() const { return cancela1_; }
  /// "Localizar" (Enter in the search box).
  r01::ui::MenuItem* Localizar1() const { return localizar1_; }

  /// Runs the wrapped statement (tied to the connection by Open).
  r01::data::Query query;
  /// Provider of query.
  r01::data::DataSetProvider dspMain;
  /// The rows in memory (the ticks live here only).
  r01::data::ClientDataSet cdsMain;
  /// The grid's data source, on cdsMain.
  r01::data::DataSource DataSource1;

  /// Creation: InicializarParametros.
  virtual void FormCreate(QObject* Sender);
  /// Shown: resets the active boxes, sets the focus, runs the first search
  /// (which never accepts a row).
  virtual void FormShow(QObject* Sender);
  /// Closing: unless the dialog ends with the OK result, InicializarParametros.
  /// CanClose stays true.
  virtual void FormCloseQuery(QObject* Sender, bool& CanClose);
  /// Ends the dialog with the OK result.
  virtual void B_OKClick(QObject* Sender);
  /// Ends the dialog with the cancel result.
  virtual void B_CancelaClick(QObject* Sender);
  /// Enter outside the search box: clicks B_OK.
  virtual void OK1Click(QObject* Sender);
  /// Esc: clicks B_Cancela.
  virtual void Cancela1Click(QObject* Sender);
  /// F3: clicks B_Localiza.
  virtual void Pesquisar1Click(QObject* Sender);
  /// Enter in the search box: clicks B_Localiza, then focuses the grid.
  virtual void Localizar1Click(QObject* Sender);
  /// Key down in the search box: Enter clicks B_Localiza.
  virtual void Word_SearchKeyDown(QObject* Sender, int& Key, Qt::KeyboardModifiers Shift);
  /// B_Localiza is enabled exactly when the search text is not empty.
  virtual void Word_SearchChange(QObject* Sender);
  /// Runs the search (see the overview).
  virtual void B_LocalizaClick(QObject* Sender);
  /// "Ativos" clicked: searches without accepting (vAtualizandoCheck).
  virtual void chkAtivosClick(QObject* Sender);
  /// "Inativos" clicked: searches without accepting (vAtualizandoCheck).
  virtual void chkInativosClick(QObject* Sender);
  /// Double click in the grid: nothing on an empty list; in multi-selection
  /// mode ticks the current row; then clicks B_OK.
  virtual void cxGrid1DBTableView1DblClick(QObject* Sender);
  /// Ticks every row (current row kept).
  virtual void b_SelecionarTodosClick(QObject* Sender);
  /// Unticks every row (current row kept).
  virtual void b_DesmarcarTodosClick(QObject* Sender);
  /// Inverts every row's tick (current row kept).
  virtual void b_InverterSelecaoClick(QObject* Sender);
  /// The colours of a data cell: white on RGB(10, 36, 106) for the selected
  /// row; else red when the row's active flag shows something other than
  /// "1", black otherwise (always black without an active-flag column).
  virtual CellColours cxGrid1DBTableView1CustomDrawCell(const QModelIndex& index, bool selected);

 protected:
  /// Runs FormShow.
  void showEvent(QShowEvent* event) override;
  /// Runs FormCloseQuery before the dialog ends.
  void done(int result) override;
  /// Watches the search box's keys for Word_SearchKeyDown.
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  enum class Tick { All, None, Invert };
  void MontarSQL();
  void InicializarParametros();
  void openMain();
  void tickRows(Tick tick);
  void searchFromCheck(QObject* sender);
  void layOutColumns(int shownEntries, bool multi);
  bool activeFilterShown() const;
  CaseOption caseOption() const;

  std::unique_ptr<Ui::F_PesquisaGlobal7Report> ui_;
  TPopupShortcuts* shortcuts_ = nullptr;
  TCellDrawDelegate* cellDrawing_ = nullptr;
  r01::ui::MenuItem* pesquisar1_ = nullptr;
  r01::ui::MenuItem* ok1_ = nullptr;
  r01::ui::MenuItem* cancela1_ = nullptr;
  r01::ui::MenuItem* localizar1_ = nullptr;
  TLookupStatement statement_;
  // True while a search started by one of the active boxes runs.
  bool vAtualizandoCheck = false;
  // True while FormShow runs: the dialog does not end then.
  bool showing_ = false;
  // The result the dialog is ending with, for FormCloseQuery.
  int ending_ = QDialog::Rejected;
};

/// The module-wide instance, made by the load sequence and freed by LibExit
/// (nullptr outside that span).
extern TF_PesquisaGlobal7Report* F_PesquisaGlobal7Report;

}  // namespace r01::lookup
