#pragma once
// TCF_Global_Form7, the base of the module's windows.
//
// A fixed-size window, centred on the screen when first shown, with a white
// tool-bar strip across its top (Panel_ToolBar holding ToolBar1, where
// derived windows put their buttons). Its controls, sizes and texts come from
// its form (GlobalForm7.ui); a derived window loads its own form on top with
// ApplyForm.
//
// Key preview: the window installs itself as an event filter on the
// application and, for every key press delivered to the window's active
// control (its focus widget) that types a character, runs FormKeyPress before
// the control sees it. The handler may replace the character or cancel it.
// Only the first delivery counts: a key a control ignores and Qt passes on to
// its parents is not previewed again.
//
// Enter (carriage return) moves to the next control: in a data grid (a
// QAbstractItemView) it selects the next column, wrapping to the first, and
// the grid still gets the key; anywhere else the key is swallowed and the
// focus moves on in tab order, as the Tab key would.
//
// SetFlagField and SetFlagKey set the provider flags a dataset provider uses
// when it writes changes back; they are offered to derived windows.

#include "platform/data/Field.h"

#include <QChar>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <memory>

class QFrame;

namespace Ui {
class CF_Global_Form7;
}

namespace r01::data {
class DataSet;
}

namespace r01::framework {

/// The base window with the white tool-bar strip and Enter-as-Tab.
class TCF_Global_Form7 : public QWidget {
  Q_OBJECT

 public:
  /// A window loaded from the base form ("CF_Global_Form7", 615 x 335).
  explicit TCF_Global_Form7(QWidget* parent = nullptr);
  /// Removes the key preview.
  ~TCF_Global_Form7() override;

  /// The white strip across the window's top (height 37).
  QFrame* Panel_ToolBar() const;
  /// The 5-pixel white spacer above the tool bar.
  QFrame* Panel_TopToolBar() const;
  /// The tool bar (top 5, height 30) where derived windows add buttons.
  QFrame* ToolBar1() const;
  /// The blank 4-pixel gap at the tool bar's left end.
  QWidget* Template_Separator1() const;
  /// The 1-pixel white panel after Template_Separator1.
  QFrame* Panel_Separator_1() const;
  /// The line under the strip (height 3).
  QFrame* Bevel_Panel() const;

  /// The window's key-press handler, run for each character typed in one of
  /// its controls before the control sees it (Sender: the window). Handles
  /// Enter only (see the overview); every other character passes unchanged.
  /// Key may be replaced, or cancelled by setting it to QChar().
  virtual void FormKeyPress(QObject* Sender, QChar& Key);

  /// Gives each field named in Field (in order; names without case) exactly
  /// the provider flags Flags and makes it not required. A name that is not a
  /// field raises the dataset's UsageError; the fields named before it have
  /// been changed already.
  void SetFlagField(data::DataSet& DataSet, const QStringList& Field, data::TProviderFlags Flags);
  /// Makes the fields named in Keys (exact case) the key of DataSet: they get
  /// exactly pfInUpdate, pfInWhere and pfInKey, and every other field loses
  /// pfInWhere. Empty Keys change nothing.
  void SetFlagKey(data::DataSet& DataSet, const QStringList& Keys);

 protected:
  /// Loads a form onto this window: setupUi builds the form's controls and
  /// properties on the window (it is handed this window). The window's size
  /// is free while the form loads and fixed to the form's size afterwards;
  /// the form names the window.
  void ApplyForm(const std::function<void(QWidget* window)>& setupUi);

  /// Key preview (see the overview).
  bool eventFilter(QObject* watched, QEvent* event) override;
  /// Centres the window on its screen the first time it is shown.
  void showEvent(QShowEvent* event) override;
  /// Keeps the strip and its top-aligned parts as wide as the window.
  void resizeEvent(QResizeEvent* event) override;

 private:
  bool previewKey(QWidget* control, QEvent* event);
  void stretchStrip();

  std::unique_ptr<Ui::CF_Global_Form7> ui_;
  bool centred_ = false;
};

}  // namespace r01::framework
