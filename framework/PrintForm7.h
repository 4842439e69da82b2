#pragma once
// TCF_Print_Form7, the base of the module's report windows.
//
// It adds to TCF_Global_Form7's tool bar the preview ("Visualiza"), print
// ("Imprime") and close ("Sair") buttons, a print dialog, a pop-up menu with
// the same three commands, and a guard that keeps a preview or print command
// from starting while another one still runs.
//
// The added controls come from the window's own form (PrintForm7.ui). That
// form draws them inside a stand-in for the inherited ToolBar1; loading it
// moves them into the real ToolBar1, keeping their positions, and drops the
// stand-in. The form also sets the window's caption and size.
//
// Handlers and binding. Each button's OnClick is bound, at construction, to
// the virtual handler of the matching name (B_VisualizaClick, ...); a call
// through the binding reaches the most derived override, so a derived window
// supplies its preview and print work by overriding B_VisualizaClick and
// B_ImprimeClick, or by assigning a button's OnClick in its constructor.
//
// The guard. Initialize() runs the create handler FormCreate once: it takes
// the handlers bound to B_Visualiza and B_Imprime at that moment and binds
// the buttons to ExecutaVisualiza and ExecutaImprime, which call them
// guarded. C++ has no hook that runs after the most derived constructor, so:
//   - the most derived window's constructor calls Initialize() as its last
//     step, after its own bindings;
//   - a window whose constructor did not (a TCF_Print_Form7 used as it is)
//     is initialised when it is first shown, before the user can click.
// A guarded command first takes the focus from the active control, so that
// control's exit handling runs; a command arriving while another runs (its
// handler let the event loop run) ends with the silent abort EAbort; an
// exception of the handler resets the guard and goes on to the caller —
// for a click, the dispatcher, which shows it. The menu items click the
// buttons, so they pass through the same guard.
//
// Print_PopupMenu is assigned to nothing; a derived window that wants it (and
// its shortcuts) assigns it itself.
//
// Preview shows a report in a new preview window (TCF_Preview7) owned by
// the application's main window, modally; the preview is released when it
// closes, and also when showing it failed.

#include "framework/GlobalForm7.h"

#include "platform/ui/Events.h"

#include <QObject>

#include <memory>

class QAction;
class QFrame;
class QMenu;
class QPrintDialog;
class QPrinter;

namespace Ui {
class CF_Print_Form7;
}

namespace r01::ui {
class MenuItem;
class SpeedButton;
}  // namespace r01::ui

namespace r01::report {
class TppReport;
}

namespace r01::framework {

/// The base report window: preview, print and close commands with a guard.
class TCF_Print_Form7 : public TCF_Global_Form7 {
  Q_OBJECT

 public:
  /// A window loaded from the base form and then from "CF_Print_Form7"
  /// (caption "Relatorio", 481 x 199), buttons bound to their handlers. The
  /// guard is not installed yet: see Initialize().
  explicit TCF_Print_Form7(QWidget* parent = nullptr);
  /// Destroys the window and its print dialog.
  ~TCF_Print_Form7() override;

  /// Runs the create handler FormCreate unless it ran already. The most
  /// derived constructor calls it last; the first show calls it otherwise.
  void Initialize();
  /// True once FormCreate has run.
  bool Initialized() const { return initialized_; }

  /// The preview button ("&Visualiza").
  ui::SpeedButton* B_Visualiza() const;
  /// The print button ("&Imprime").
  ui::SpeedButton* B_Imprime() const;
  /// The divider between the print and close buttons.
  QFrame* Template_Separator2() const;
  /// The close button ("&Sair").
  ui::SpeedButton* B_Sair() const;
  /// The print dialog (page-range entry enabled), made on first use; no
  /// command of this class opens it.
  QPrintDialog* PrintDialog1();
  /// The pop-up menu Visualiza1, Imprime1, N2 (separator), Sair1.
  QMenu* Print_PopupMenu() const;
  /// Menu item "&Visualiza" (Ctrl+I).
  ui::MenuItem* Visualiza1() const;
  /// Menu item "&Imprime" (Ctrl+P).
  ui::MenuItem* Imprime1() const;
  /// The menu's separator.
  QAction* N2() const;
  /// Menu item "&Sair" (Ctrl+F4).
  ui::MenuItem* Sair1() const;

  /// The create handler: processes pending events once, takes the handlers
  /// bound to B_Visualiza and B_Imprime, binds the buttons to the guarded
  /// calls and leaves the guard idle. Run it through Initialize().
  virtual void FormCreate(QObject* Sender);
  /// Preview command: does nothing here; report windows override it.
  virtual void B_VisualizaClick(QObject* Sender);
  /// Print command: does nothing here; report windows override it.
  virtual void B_ImprimeClick(QObject* Sender);
  /// Closes the window.
  virtual void B_SairClick(QObject* Sender);
  /// Clicks B_Visualiza (running whatever its click is bound to).
  virtual void Visualiza1Click(QObject* Sender);
  /// Clicks B_Imprime.
  virtual void Imprime1Click(QObject* Sender);
  /// Clicks B_Sair.
  virtual void Sair1Click(QObject* Sender);
  /// Shows Report in a new preview window, modally, stored in CF_Preview7
  /// while it is open; the window is released when Execute returns or
  /// raises. Sender is not used.
  void Preview(QObject* Sender, report::TppReport& Report);

 protected:
  /// Initialises the window (see Initialize()) before it first shows.
  void showEvent(QShowEvent* event) override;

 private:
  void ExecutaVisualiza(QObject* Sender);
  void ExecutaImprime(QObject* Sender);
  void executeGuarded(const ui::NotifyEvent& handler, QObject* Sender);
  void moveIntoToolBar(QWidget* standIn);

  std::unique_ptr<Ui::CF_Print_Form7> ui_;
  ui::MenuItem* visualiza1_ = nullptr;
  ui::MenuItem* imprime1_ = nullptr;
  ui::MenuItem* sair1_ = nullptr;
  QAction* n2_ = nullptr;
  std::unique_ptr<QPrinter> printer_;
  QPrintDialog* printDialog_ = nullptr;
  bool initialized_ = false;

  // True while a guarded command runs.
  bool BotaoClicado = false;
  // The handlers bound to the two buttons when FormCreate ran.
  ui::NotifyEvent EventoVisualizaFilho;
  ui::NotifyEvent EventoImprimeFilho;
};

}  // namespace r01::framework
