#pragma once
// TF_PesquisaGlobal7, the single-selection lookup dialog, and its module-wide
// instance F_PesquisaGlobal7.
//
// Open wraps a caller's SELECT (TLookupStatement: "SELECT * FROM (", the
// statement, ")", the filter marker, the ordering marker, an optional
// "ORDER BY" line), runs it on the data module's connection into cdsMain and
// shows every row in DBGrid1, every field a column titled with its name,
// ROWID columns hidden. The user may search by one column (pgWordSearch),
// order by a title click, and accepts one row or cancels; Open returns one
// column of the accepted row, or a null Value.
//
// Searching (B_LocalizaClick) replaces the filter line with
// WHERE <column expression> <Predicado>, reruns the statement under the
// hourglass, then counts the rows: one row is accepted at once; at the second
// row the list goes back to its first row and the search ends with the
// silent abort (EAbort), which also ends whatever command called it. A title
// click replaces the ordering line; filter and ordering are independent.
//
// Keys (TPopupShortcuts): Enter searches in the search box (PopupMenu2) and
// accepts anywhere else (PopupMenu1); Esc cancels; F3 searches while the
// search command is enabled (pgWordSearch only).
//
// The search text, the case option and the search button's enabled state
// stay from one call to the next. cdsMain is open only while Open runs, and
// the query is tied to the connection only then.

#include "ClientDataSet.h"
#include "DataSetProvider.h"
#include "DataSource.h"
#include "LookupFilter.h"
#include "LookupStatement.h"
#include "PgStyle.h"
#include "Query.h"
#include "Value.h"

#include <QDialog>

#include <memory>

class QComboBox;
class QFrame;
class QLineEdit;
class QMenu;
class QRadioButton;

namespace Ui {
class F_PesquisaGlobal7;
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

using r01::framework::TDataGrid;
using r01::framework::TPopupShortcuts;

/// The single-selection lookup dialog.
class TF_PesquisaGlobal7 : public QDialog {
  Q_OBJECT

 public:
  /// Creates the dialog from its form, not shown; owner (may be null) owns
  /// it as the application object owns the module's windows (TOwnerLink).
  explicit TF_PesquisaGlobal7(QObject* owner = nullptr);
  ~TF_PesquisaGlobal7() override;

  /// The style of the current call: 1 for pgWordSearch, 0 for pgSingle.
  int Tag = 0;

  /// Shows the rows of SQL (a SELECT without a final ';') and returns the
  /// value of column ResultField (from 1, in the result's column order) of
  /// the row the user accepts, or a null Value when the user cancels or
  /// closes the window. With pgWordSearch, ComboBox1 preselects column
  /// DefaultField (from 1, ROWID counted) and ComboBox2 operator
  /// DefaultOperator (from 1); out-of-range positions select nothing.
  /// OrderField, when not empty, orders the rows by that column. Errors of
  /// the statement propagate before the dialog shows; a ResultField that is
  /// not a column raises UsageError. cdsMain is closed on return.
  r01::data::Value Open(const QString& SQL, int ResultField, int DefaultField, int DefaultOperator, pgStyle Style,
                        const QString& OrderField);

  /// The comparison part of a filter line (TLookupFilter::Predicado).
  QString Predicado(const QString& operador, const QString& valor) const;

  /// The wrapped statement of the current call.
  const TLookupStatement& Statement() const { return statement_; }

  /// The toolbar strip.
  QFrame* Panel_ToolBar() const;
  /// "&OK": accepts the current row.
  r01::ui::SpeedButton* B_OK() const;
  /// "&Cancela": gives up.
  r01::ui::SpeedButton* B_Cancela() const;
  /// "&Localizar": runs the search (disabled while the search box is empty).
  r01::ui::SpeedButton* B_Localiza() const;
  /// The search panel.
  QFrame* Panel1() const;
  /// The column to search (the result's field names, ROWID left out).
  QComboBox* ComboBox1() const;
  /// The comparison operator (TLookupFilter::Operators()).
  QComboBox* ComboBox2() const;
  /// The value to search for.
  QLineEdit* Word_Search() const;
  /// "&Maiúsculas": compare in capitals.
  QRadioButton* RadioMaiuscula() const;
  /// "Mi&núsculas": compare in small letters.
  QRadioButton* RadioMinuscula() const;
  /// "&Idêntico": compare as typed.
  QRadioButton* RadioIdentico() const;
  /// The grid over DataSource1.
  TDataGrid* DBGrid1() const;
  /// Context menu of the form and the grid: Pesquisar1, a separator, OK1, Cancela1.
  QMenu* PopupMenu1() const;
  /// Context menu of the search box: Localizar1.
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
  /// The rows in memory.
  r01::data::ClientDataSet cdsMain;
  /// The grid's data source, on cdsMain.
  r01::data::DataSource DataSource1;

  /// Ends the dialog with the OK result.
  virtual void B_OKClick(QObject* Sender);
  /// Ends the dialog with the cancel result.
  virtual void B_CancelaClick(QObject* Sender);
  /// Double click in the grid: clicks B_OK.
  virtual void DBGrid1DblClick(QObject* Sender);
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
  /// Search text changed: B_Localiza is enabled exactly when it is not empty.
  virtual void Word_SearchChange(QObject* Sender);
  /// Runs the search (see the overview).
  virtual void B_LocalizaClick(QObject* Sender);
  /// Orders the rows by the clicked column (any double quote in its name doubled).
  virtual void DBGrid1TitleClick(int Column);
  /// Focuses the search box with its text selected (Tag 1) or the grid.
  virtual void FormShow(QObject* Sender);
  /// After each opening of cdsMain: hides the ROWID columns (any letter case).
  virtual void cdsMainAfterOpen(r01::data::DataSet& DataSet);

 protected:
  /// Runs FormShow.
  void showEvent(QShowEvent* event) override;
  /// Watches the search box's keys for Word_SearchKeyDown.
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  CaseOption caseOption() const;
  void openMain();

  std::unique_ptr<Ui::F_PesquisaGlobal7> ui_;
  TPopupShortcuts* shortcuts_ = nullptr;
  r01::ui::MenuItem* pesquisar1_ = nullptr;
  r01::ui::MenuItem* ok1_ = nullptr;
  r01::ui::MenuItem* cancela1_ = nullptr;
  r01::ui::MenuItem* localizar1_ = nullptr;
  TLookupStatement statement_;
};

/// The module-wide instance, made by the load sequence and freed by LibExit
/// (nullptr outside that span).
extern TF_PesquisaGlobal7* F_PesquisaGlobal7;

}  // namespace r01::lookup
