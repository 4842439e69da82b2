#pragma once
// TLookupDialog, what the module's two lookup dialogs share: the tool bar,
// the search panel's behaviour, the context menus with their keys, and the
// row set a call runs its statement into.
//
// The shared controls come from LookupDialog.ui: the tool bar Panel_ToolBar
// (B_OK, B_Cancela, B_Localiza), the context menus PopupMenu1 (Pesquisar1,
// separator N1, OK1, Cancela1) and PopupMenu2 (Localizar1). A derived dialog
// loads its own form on top with ApplyForm, which names the window after
// that form, puts the tool bar first in the form's FormLayout, fills the
// operator list ComboBox2 (TLookupFilter::Operators()) and binds the search
// panel and the grid the form holds.
//
// Keys (TPopupShortcuts): Enter searches in the search box (PopupMenu2) and
// accepts anywhere else (PopupMenu1, on the form and the grid); Esc cancels;
// F3 searches while Pesquisar1 is enabled. B_Localiza is enabled exactly
// while the search box holds text; Enter and F3 search even when it is not.
//
// A search (B_LocalizaClick, each dialog's own) is built from RunSearch,
// which puts the search panel's filter line into the statement and reruns
// it under the hourglass, and AcceptSingleRow, which counts the rows: one
// row is accepted at once; at the second row the list goes back to its
// first row and the search ends with the silent abort (EAbort), which also
// ends whatever command called it (Enter in the search box then leaves the
// focus where it was). Counting stops at the second row.
//
// The search text, the case option and B_Localiza's enabled state stay from
// one call to the next; the statement and the rows belong to the current call.

#include "lookup/LookupFilter.h"
#include "lookup/LookupStatement.h"
#include "platform/data/ClientDataSet.h"
#include "platform/data/DataSetProvider.h"
#include "platform/data/DataSource.h"
#include "platform/data/Query.h"

#include <QDialog>

#include <functional>
#include <memory>

class QBoxLayout;
class QComboBox;
class QFrame;
class QLineEdit;
class QMenu;
class QRadioButton;

namespace Ui {
class LookupDialog;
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

/// The base of the lookup dialogs: tool bar, search panel, menus and keys.
class TLookupDialog : public QDialog {
  Q_OBJECT

 public:
  /// Detaches the grid from DataSource1 and closes cdsMain.
  ~TLookupDialog() override;

  /// 1 when the search box takes the focus as the dialog shows, 0 when the
  /// grid does; set by each Open.
  int Tag = 0;

  /// The comparison part of a filter line (TLookupFilter::Predicado).
  QString Predicado(const QString& operador, const QString& valor) const;

  /// The wrapped statement of the current call, as it stands.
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
  QFrame* Panel1() const { return panel1_; }
  /// The column to search (the result's field names, less those a dialog
  /// keeps out).
  QComboBox* ComboBox1() const { return comboBox1_; }
  /// The comparison operator (TLookupFilter::Operators()).
  QComboBox* ComboBox2() const { return comboBox2_; }
  /// The value to search for.
  QLineEdit* Word_Search() const { return wordSearch_; }
  /// "&Maiúsculas": compare in capitals.
  QRadioButton* RadioMaiuscula() const { return radioMaiuscula_; }
  /// "Mi&núsculas": compare in small letters.
  QRadioButton* RadioMinuscula() const { return radioMinuscula_; }
  /// "&Idêntico": compare as typed.
  QRadioButton* RadioIdentico() const { return radioIdentico_; }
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
  /// Runs the search (each dialog's own, built from RunSearch and
  /// AcceptSingleRow).
  virtual void B_LocalizaClick(QObject* Sender) = 0;
  /// Focuses the search box with its text selected (Tag 1) or the grid.
  virtual void FormShow(QObject* Sender);

 protected:
  /// The controls a derived dialog's form holds for the shared behaviour.
  struct FormControls {
    QBoxLayout* FormLayout;        ///< the form's top-level layout; the tool bar goes first
    QFrame* Panel1;                ///< the search panel
    QComboBox* ComboBox1;          ///< the column list
    QComboBox* ComboBox2;          ///< the operator list, empty: filled here
    QLineEdit* Word_Search;        ///< the search box; takes PopupMenu2
    QRadioButton* RadioMaiuscula;  ///< compare in capitals
    QRadioButton* RadioMinuscula;  ///< compare in small letters
    QRadioButton* RadioIdentico;   ///< compare as typed
    TDataGrid* Grid;               ///< shows DataSource1; takes PopupMenu1
  };

  /// Loads the shared form, not shown; owner (may be null) owns the dialog
  /// as the application object owns the module's windows (TOwnerLink).
  explicit TLookupDialog(QObject* owner);

  /// Loads a derived dialog's form on top of the shared one (setupUi loads
  /// it onto the dialog and returns its controls) and binds its controls.
  /// Called once, by the derived constructor.
  void ApplyForm(const std::function<FormControls(QDialog* dialog)>& setupUi);

  /// The grid bound by ApplyForm.
  TDataGrid* Grid() const { return grid_; }

  /// Shows or hides the search panel with B_Localiza, and enables or
  /// disables Pesquisar1 (F3) with them.
  void ShowSearchPanel(bool shown);
  /// Lists every field of cdsMain, in the result's order, in ComboBox1.
  void ListFields();
  /// The position, from 0, of an entry given from 1; -1 when out of range.
  static int EntryIndex(qint64 oneBased, int count);

  /// Sets the statement's lines on query and reopens cdsMain, then runs
  /// RowsOpened.
  void RunStatement();
  /// After every opening of cdsMain by RunStatement; nothing by default.
  virtual void RowsOpened() {}
  /// Under the hourglass: the search panel's filter line replaces the
  /// statement's filter, refine (when given) adjusts the statement further,
  /// and RunStatement reruns it.
  void RunSearch(const std::function<void()>& refine = {});
  /// One row in cdsMain: clicks B_OK. Two or more: back to the first row and
  /// the silent abort. None: nothing.
  void AcceptSingleRow();

  /// Runs FormShow.
  void showEvent(QShowEvent* event) override;
  /// Watches the search box's keys for Word_SearchKeyDown.
  bool eventFilter(QObject* watched, QEvent* event) override;

  /// The wrapped statement of the current call.
  TLookupStatement statement_;

 private:
  CaseOption caseOption() const;

  std::unique_ptr<Ui::LookupDialog> chrome_;
  TPopupShortcuts* shortcuts_ = nullptr;
  r01::ui::MenuItem* pesquisar1_ = nullptr;
  r01::ui::MenuItem* ok1_ = nullptr;
  r01::ui::MenuItem* cancela1_ = nullptr;
  r01::ui::MenuItem* localizar1_ = nullptr;
  QFrame* panel1_ = nullptr;
  QComboBox* comboBox1_ = nullptr;
  QComboBox* comboBox2_ = nullptr;
  QLineEdit* wordSearch_ = nullptr;
  QRadioButton* radioMaiuscula_ = nullptr;
  QRadioButton* radioMinuscula_ = nullptr;
  QRadioButton* radioIdentico_ = nullptr;
  TDataGrid* grid_ = nullptr;
};

}  // namespace r01::lookup
