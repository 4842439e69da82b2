/*
 * Gives a report window its preview, print and close commands and routes preview and print through
 * one shared guard. The constructor loads the form, moves its buttons into the inherited tool bar
 * and binds them to the virtual handlers. Initialize then runs FormCreate, which saves the
 * handlers bound so far and puts guarded calls in their place, so a derived window has to make its
 * own bindings before that. From then on a click on a button, or on the menu item that clicks it,
 * reaches executeGuarded and, through it, the saved handler.
 */
#include "framework/PrintForm7.h"

#include "ui_PrintForm7.h"

#include "framework/Preview7.h"
#include "platform/ui/EAbort.h"
#include "platform/ui/MenuItem.h"
#include "platform/ui/ModuleApplication.h"
#include "platform/ui/SpeedButton.h"

#include <QAction>
#include <QCoreApplication>
#include <QMenu>
#include <QPrintDialog>
#include <QPrinter>

namespace r01::framework {

namespace {

// Sets a flag back to false when the scope ends, on every path.
class FlagReset {
 public:
  explicit FlagReset(bool& flag) : flag_(flag) {}
  ~FlagReset() { flag_ = false; }
  FlagReset(const FlagReset&) = delete;
  FlagReset& operator=(const FlagReset&) = delete;

 private:
  bool& flag_;
};

}  // namespace

TCF_Print_Form7::TCF_Print_Form7(QWidget* parent)
    : TCF_Global_Form7(parent), ui_(std::make_unique<Ui::CF_Print_Form7>()) {
  // setupUi fills ui_ with the controls, so this has to come before the rest of the constructor,
  // which reads them.
  ApplyForm([this](QWidget* window) { ui_->setupUi(window); });
  // Qt::CustomizeWindowHint turns off the default title bar hints, so the window gets the title,
  // system menu and close button named here and no minimize or maximize button.
  setWindowFlags(Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
  moveIntoToolBar(ui_->ToolBar1);

  // The menu must hold a separator, because n2_ is used right after the loop without a null check;
  // with several, the last one wins.
  for (QAction* action : ui_->Print_PopupMenu->actions())
    if (action->isSeparator()) n2_ = action;
  n2_->setObjectName(QStringLiteral("N2"));
  visualiza1_ = new ui::MenuItem(ui_->Visualiza1);
  imprime1_ = new ui::MenuItem(ui_->Imprime1);
  sair1_ = new ui::MenuItem(ui_->Sair1);

  ui_->B_Visualiza->OnClick = [this](QObject* sender) { B_VisualizaClick(sender); };
  ui_->B_Imprime->OnClick = [this](QObject* sender) { B_ImprimeClick(sender); };
  ui_->B_Sair->OnClick = [this](QObject* sender) { B_SairClick(sender); };
  visualiza1_->OnClick = [this](QObject* sender) { Visualiza1Click(sender); };
  imprime1_->OnClick = [this](QObject* sender) { Imprime1Click(sender); };
  sair1_->OnClick = [this](QObject* sender) { Sair1Click(sender); };
}

// Members are destroyed before QWidget deletes its children, so a dialog left to its parent would
// outlive printer_.
TCF_Print_Form7::~TCF_Print_Form7() {
  delete printDialog_;  // before the printer it works on
}

void TCF_Print_Form7::moveIntoToolBar(QWidget* standIn) {
  for (QWidget* control : standIn->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
    // Read before setParent, since Qt moves a reparented widget to (0, 0) of its new parent.
    const QRect geometry = control->geometry();
    control->setParent(ToolBar1());
    control->setGeometry(geometry);
  }
  delete standIn;
  ui_->ToolBar1 = nullptr;
}

void TCF_Print_Form7::Initialize() {
  if (initialized_) return;
  // Set before FormCreate, which processes events: a show event arriving there calls Initialize
  // again and must find the work taken. A second FormCreate would save the guarded calls as the
  // handlers, and each click would then run into its own guard and abort.
  initialized_ = true;
  FormCreate(this);
}

ui::SpeedButton* TCF_Print_Form7::B_Visualiza() const { return ui_->B_Visualiza; }
ui::SpeedButton* TCF_Print_Form7::B_Imprime() const { return ui_->B_Imprime; }
QFrame* TCF_Print_Form7::Template_Separator2() const { return ui_->Template_Separator2; }
ui::SpeedButton* TCF_Print_Form7::B_Sair() const { return ui_->B_Sair; }
QMenu* TCF_Print_Form7::Print_PopupMenu() const { return ui_->Print_PopupMenu; }
ui::MenuItem* TCF_Print_Form7::Visualiza1() const { return visualiza1_; }
ui::MenuItem* TCF_Print_Form7::Imprime1() const { return imprime1_; }
QAction* TCF_Print_Form7::N2() const { return n2_; }
ui::MenuItem* TCF_Print_Form7::Sair1() const { return sair1_; }

QPrintDialog* TCF_Print_Form7::PrintDialog1() {
  if (!printDialog_) {
    // The dialog keeps a pointer to the printer, so the printer is made first.
    printer_ = std::make_unique<QPrinter>();
    printDialog_ = new QPrintDialog(printer_.get(), this);
    printDialog_->setObjectName(QStringLiteral("PrintDialog1"));
    printDialog_->setOption(QAbstractPrintDialog::PrintPageRange, true);
  }
  return printDialog_;
}

void TCF_Print_Form7::FormCreate(QObject* /*Sender*/) {
  QCoreApplication::processEvents();
  EventoVisualizaFilho = ui_->B_Visualiza->OnClick;
  EventoImprimeFilho = ui_->B_Imprime->OnClick;
  ui_->B_Visualiza->OnClick = [this](QObject* sender) { ExecutaVisualiza(sender); };
  ui_->B_Imprime->OnClick = [this](QObject* sender) { ExecutaImprime(sender); };
  BotaoClicado = false;
}

void TCF_Print_Form7::B_VisualizaClick(QObject* /*Sender*/) {}

void TCF_Print_Form7::B_ImprimeClick(QObject* /*Sender*/) {}

void TCF_Print_Form7::B_SairClick(QObject* /*Sender*/) { close(); }

void TCF_Print_Form7::Visualiza1Click(QObject* /*Sender*/) { ui_->B_Visualiza->Click(); }

void TCF_Print_Form7::Imprime1Click(QObject* /*Sender*/) { ui_->B_Imprime->Click(); }

void TCF_Print_Form7::Sair1Click(QObject* /*Sender*/) { ui_->B_Sair->Click(); }

void TCF_Print_Form7::Preview(QObject* /*Sender*/, report::TppReport& Report) {
  TCF_Preview7::ExecuteNew(ui::ModuleApplication::Instance().EnsureMainWindow(), Report);
}

void TCF_Print_Form7::ExecutaVisualiza(QObject* Sender) { executeGuarded(EventoVisualizaFilho, Sender); }

void TCF_Print_Form7::ExecutaImprime(QObject* Sender) { executeGuarded(EventoImprimeFilho, Sender); }

void TCF_Print_Form7::executeGuarded(const ui::NotifyEvent& handler, QObject* Sender) {
  // The active control gives the focus to the window, completing its exit.
  if (QWidget* active = focusWidget(); active && active != this) setFocus(Qt::OtherFocusReason);
  // Thrown before FlagReset exists, so a rejected command leaves the flag of the running one set.
  if (BotaoClicado) throw ui::EAbort();
  BotaoClicado = true;
  const FlagReset reset(BotaoClicado);
  if (handler) handler(Sender);
}

void TCF_Print_Form7::showEvent(QShowEvent* event) {
  // Runs on each show; after the first run Initialize returns at once.
  Initialize();
  TCF_Global_Form7::showEvent(event);
}

}  // namespace r01::framework
