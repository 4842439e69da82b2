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
// The tool bar, the search panel's behaviour, the menus and the keys are the
// lookup dialogs' own (TLookupDialog). Searching (B_LocalizaClick) is
// TLookupDialog's search: the filter line, then one row accepted at once and
// the silent abort at the second. A title click replaces the ordering line;
// filter and ordering are independent. The search panel, B_Localiza and F3
// are there with pgWordSearch only.
//
// cdsMain is open only while Open runs, and the query is tied to the
// connection only then.

#include "lookup/LookupDialog.h"
#include "lookup/PgStyle.h"
#include "platform/data/Value.h"

#include <memory>

namespace Ui {
class F_PesquisaGlobal7;
}

namespace r01::lookup {

/// The single-selection lookup dialog.
class TF_PesquisaGlobal7 : public TLookupDialog {
  Q_OBJECT

 public:
  /// Creates the dialog from its form, not shown; owner (may be null) owns
  /// it as the application object owns the module's windows (TOwnerLink).
  explicit TF_PesquisaGlobal7(QObject* owner = nullptr);
  ~TF_PesquisaGlobal7() override;

  /// Shows the rows of SQL (a SELECT without a final ';') and returns the
  /// value of column ResultField (from 1, in the result's column order) of
  /// the row the user accepts, or a null Value when the user cancels or
  /// closes the window. Tag becomes 1 for pgWordSearch, 0 for pgSingle.
  /// With pgWordSearch, ComboBox1 preselects column DefaultField (from 1,
  /// ROWID counted) and ComboBox2 operator DefaultOperator (from 1);
  /// out-of-range positions select nothing. OrderField, when not empty,
  /// orders the rows by that column. Errors of the statement propagate before
  /// the dialog shows; a ResultField that is not a column raises UsageError.
  /// cdsMain is closed on return.
  r01::data::Value Open(const QString& SQL, int ResultField, int DefaultField, int DefaultOperator, pgStyle Style,
                        const QString& OrderField);

  /// The grid over DataSource1.
  TDataGrid* DBGrid1() const;

  /// Double click in the grid: clicks B_OK.
  virtual void DBGrid1DblClick(QObject* Sender);
  /// Runs the search (see the overview).
  void B_LocalizaClick(QObject* Sender) override;
  /// Orders the rows by the clicked column (any double quote in its name doubled).
  virtual void DBGrid1TitleClick(int Column);
  /// After each opening of cdsMain: hides the ROWID columns (any letter case).
  virtual void cdsMainAfterOpen(r01::data::DataSet& DataSet);

 protected:
  /// Runs cdsMainAfterOpen.
  void RowsOpened() override;

 private:
  std::unique_ptr<Ui::F_PesquisaGlobal7> ui_;
};

/// The module-wide instance, made by the load sequence and freed by LibExit
/// (nullptr outside that span).
extern TF_PesquisaGlobal7* F_PesquisaGlobal7;

}  // namespace r01::lookup
