#pragma once
// TCF_Preview7, the report preview: a maximised window showing one report's
// pages in a page viewer, with page buttons, a page field (a TNumEdit without
// decimals), a zoom list, a print button, a pop-up menu whose shortcuts act
// anywhere in the window, and a status line.
//
// Life of a preview: the report window creates it, stores it in CF_Preview7,
// calls Execute(report) — which attaches the report to the viewer and shows
// the window modally — and releases it when Execute returns.
//
// Generation is lazy: the page field is the first control that takes the
// focus, and when it first gets the focus after the window was shown
// (Executed false) the report prints to the viewer. A failed generation
// leaves Executed false, so the next focus tries again. The page field
// mirrors the page in view; leaving it, or Enter in it, goes to the page
// typed. Keys in the page field scroll the page and move across pages
// (NumEdit1KeyDown); the wheel over the page does too: the viewer turns the
// page at its edges by the same road Page Down/Up take there. A zoom
// choice, the menu's "Ir para página ..." and a click on the page return
// the focus to the page field. The pop-up menu's shortcuts act
// wherever the focus is, ahead of the focused control's own key bindings,
// except in the zoom list's open drop-down, which keeps its keys (Esc closes
// the list only).

#include "platform/ui/Events.h"

#include <QPointer>
#include <QWidget>

#include <memory>

class QAction;
class QComboBox;
class QFrame;
class QLabel;
class QMenu;

namespace Ui {
class CF_Preview7;
}

namespace r01::ui {
class MenuItem;
class SpeedButton;
}  // namespace r01::ui

namespace r01::report {
class TppReport;
}

namespace r01::preview {
class TppViewer;
}

namespace r01::framework {

class TNumEdit;

/// The preview window.
class TCF_Preview7 : public QWidget {
  Q_OBJECT

 public:
  /// A preview window loaded from its form ("CF_Preview7"); owner, when
  /// given, owns it (it stays a window of its own).
  explicit TCF_Preview7(QWidget* owner = nullptr);
  /// Detaches the viewer from its report.
  ~TCF_Preview7() override;

  /// Gives Report the status line's Portuguese progress texts, attaches it to
  /// the viewer and shows the window modally, maximised; returns when the
  /// window closes. It neither creates nor frees the window.
  void Execute(report::TppReport& Report);
  /// The whole life of a preview: a new window owned by owner, stored in
  /// CF_Preview7, Execute(Report), and the window released when Execute
  /// returns or raises.
  static void ExecuteNew(QWidget* owner, report::TppReport& Report);
  /// True once the report was generated into the viewer since the window was shown.
  bool Executed() const { return Executed_; }

  /// Show handler: Executed false, zoom list at "Largura da Página".
  void FormShow(QObject* Sender);
  /// "Primeira página".
  void SpeedButton3Click(QObject* Sender);
  /// "Página anterior".
  void SpeedButton4Click(QObject* Sender);
  /// "Próxima página".
  void SpeedButton5Click(QObject* Sender);
  /// "Última página".
  void SpeedButton6Click(QObject* Sender);
  /// Prints through the viewer (print dialog, then printer).
  void B_ImprimeClick(QObject* Sender);
  /// Closes the window.
  void B_SairClick(QObject* Sender);
  /// The page field got the focus: generates the report once per show.
  void NumEdit1Enter(QObject* Sender);
  /// The page field lost the focus: goes to the page typed. Throws
  /// data::ConversionError ("'%s' is not a valid integer value") for a
  /// value beyond the 32-bit range.
  void NumEdit1Exit(QObject* Sender);
  /// Keys in the page field: Enter, Page Up/Down, Home/End, arrows.
  void NumEdit1KeyDown(QObject* Sender, int& Key, Qt::KeyboardModifiers Shift);
  /// The viewer's page changed: the page field shows it.
  void ppViewer1PageChange(QObject* Sender);
  /// The viewer's status changed: the status line shows it.
  void ppViewer1StatusChange(QObject* Sender);
  /// The page was clicked: the focus goes back to the page field, whose
  /// keys move the page.
  void ppViewer1Click(QObject* Sender);
  /// The user chose a zoom: applies it and returns the focus to the page field.
  void AdrockComboBox1Change(QObject* Sender);
  /// Menu "Imprime" (Ctrl+P): clicks B_Imprime.
  void Imprime1Click(QObject* Sender);
  /// Menu "Ir para página ..." (Ctrl+G): focuses the page field.
  void Irparapgina1Click(QObject* Sender);
  /// Menu "Zoom" (Ctrl+Z): focuses the zoom list.
  void Zoom1Click(QObject* Sender);
  /// Menu "Sair" (Esc): clicks B_Sair.
  void Sair1Click(QObject* Sender);

  /// The tool bar.
  QFrame* ToolBar1() const;
  /// "&Sair".
  ui::SpeedButton* B_Sair() const;
  /// "&Imprime".
  ui::SpeedButton* B_Imprime() const;
  /// "Primeira página".
  ui::SpeedButton* SpeedButton3() const;
  /// "Página anterior".
  ui::SpeedButton* SpeedButton4() const;
  /// "Próxima página".
  ui::SpeedButton* SpeedButton5() const;
  /// "Última página".
  ui::SpeedButton* SpeedButton6() const;
  /// The page field.
  TNumEdit* NumEdit1() const;
  /// The zoom list.
  QComboBox* AdrockComboBox1() const;
  /// The page viewer.
  preview::TppViewer* ppViewer1() const;
  /// The status line's label.
  QLabel* L_Status() const;
  /// The window's pop-up menu.
  QMenu* PopupMenu1() const;
  /// Menu item "Imprime".
  ui::MenuItem* Imprime1() const { return imprime1_; }
  /// Menu item "Ir para página ...".
  ui::MenuItem* Irparapgina1() const { return irparapgina1_; }
  /// Menu item "Zoom".
  ui::MenuItem* Zoom1() const { return zoom1_; }
  /// Menu item "Sair".
  ui::MenuItem* Sair1() const { return sair1_; }

 protected:
  /// Runs FormShow through the dispatcher.
  void showEvent(QShowEvent* event) override;
  /// Lets the menu's shortcuts win over the controls' own (Ctrl+Z is not
  /// the page field's undo here); an open drop-down list keeps every key,
  /// so Esc closes the list, not the window.
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  std::unique_ptr<Ui::CF_Preview7> ui_;
  ui::MenuItem* imprime1_ = nullptr;
  ui::MenuItem* irparapgina1_ = nullptr;
  ui::MenuItem* zoom1_ = nullptr;
  ui::MenuItem* sair1_ = nullptr;
  bool Executed_ = false;
};

/// The current preview window: whoever creates a preview stores it here and
/// releases the window through it.
extern QPointer<TCF_Preview7> CF_Preview7;

}  // namespace r01::framework
