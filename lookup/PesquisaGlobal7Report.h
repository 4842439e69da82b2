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
// Searching: MontarSQL, then TLookupDialog's search with the active filter
// line; unless the search came from one of the two boxes, one row found is
// accepted and at the second row the list goes back to its first row and the
// search ends with the silent abort. The first search, run as the dialog
// shows, never accepts.
//
// The tool bar, the search panel's behaviour, the menus and the keys are the
// lookup dialogs' own (TLookupDialog); the search panel is always shown, its
// form Panel4 on the left (the lists, the search box, the active filter) and
// Panel3 on the right (the case options). The ticks live in cdsMain only.
//
// Failures while Open prepares the dialog (an invalid statement, a result
// too wide) are dropped without a message: the parameters are reset and
// Open returns nothing. cdsMain is closed and the query untied from the
// connection when Open returns.

#include "framework/CellDrawDelegate.h"
#include "lookup/LookupDialog.h"
#include "lookup/ParametrosPesquisa.h"

#include <QStringList>

#include <memory>
#include <optional>

class QCheckBox;

namespace Ui {
class F_PesquisaGlobal7Report;
}

namespace r01::lookup {

using r01::framework::CellColours;
using r01::framework::TCellDrawDelegate;

/// The multi-selection lookup dialog.
class TF_PesquisaGlobal7Report : public TLookupDialog {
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

  /// Shows the dialog over parametrosPesquisa (see the overview) and returns
  /// the picked texts: in multi-selection mode the result column of every
  /// ticked row in the rows' order, or of the only row when there is one,
  /// ticked or not (none ticked: an empty list); otherwise the result column
  /// of the current row. Nothing when the user cancels or closes the window,
  /// or when the preparation fails; a failure while the picked values are
  /// read returns those read so far. Null values give empty texts.
  std::optional<QStringList> Open();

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

  /// Creation: InicializarParametros.
  virtual void FormCreate(QObject* Sender);
  /// Shown: resets the active boxes, sets the focus (TLookupDialog's
  /// FormShow), runs the first search (which never accepts a row).
  void FormShow(QObject* Sender) override;
  /// Closing: unless the dialog ends with the OK result, InicializarParametros.
  /// CanClose stays true.
  virtual void FormCloseQuery(QObject* Sender, bool& CanClose);
  /// Runs the search (see the overview).
  void B_LocalizaClick(QObject* Sender) override;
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
  /// Runs FormCloseQuery before the dialog ends.
  void done(int result) override;

 private:
  enum class Tick { All, None, Invert };
  void MontarSQL();
  void InicializarParametros();
  void tickRows(Tick tick);
  void searchFromCheck(QObject* sender);
  void layOutColumns(int shownEntries, bool multi);
  bool activeFilterShown() const;
  QString activeFilterLine() const;

  std::unique_ptr<Ui::F_PesquisaGlobal7Report> ui_;
  TCellDrawDelegate* cellDrawing_ = nullptr;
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
