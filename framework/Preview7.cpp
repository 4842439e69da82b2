#include "framework/Preview7.h"

#include "ui_Preview7.h"

#include "framework/NumEdit_p.h"
#include "platform/data/DataError.h"
#include "platform/preview/TppViewer.h"
#include "platform/report/TppReport.h"
#include "platform/ui/CompactComboStyle.h"
#include "platform/ui/Dispatcher.h"
#include "platform/ui/Glyphs.h"
#include "platform/ui/MenuItem.h"
#include "platform/ui/ModalLoop.h"
#include "platform/ui/SpeedButton.h"

#include <QAbstractItemView>
#include <QAction>
#include <QComboBox>
#include <QKeyEvent>
#include <QMenu>
#include <QScrollArea>
#include <QScrollBar>
#include <QShowEvent>

#include <cmath>

namespace r01::framework {

QPointer<TCF_Preview7> CF_Preview7;

namespace {

// The zoom list's texts, in list order.
constexpr const char16_t* kZoomTexts[] = {
    u"Largura da Página", u"Página Inteira", u"Tamanho Normal", u"10%", u"25%", u"50%", u"75%", u"100%", u"150%"};

// What the status line shows while the report generates and after.
report::StatusTexts statusTexts() {
  report::StatusTexts texts;
  texts.generating = QStringLiteral("Gerando %1");
  texts.generatingPage = QStringLiteral("Gerando página %1");
  texts.generated = QStringLiteral("%1 página(s) gerada(s)");
  texts.noData = QStringLiteral("Sem dados: %1 página(s)");
  texts.cancelled = QStringLiteral("Cancelado após %1 página(s)");
  texts.failed = QStringLiteral("Falha ao gerar o relatório");
  return texts;
}

// The shortest decimal text of a value, as a float-to-text conversion
// writes it: whole numbers below 10^15 without exponent or decimals.
QString shortestText(long double value) {
  const double v = static_cast<double>(value);
  if (std::isfinite(v) && v == std::floor(v) && std::fabs(v) < 1e15) return QString::number(static_cast<qint64>(v));
  return QString::number(v, 'g', 15);
}

// Text to a 32-bit integer, or the conversion error naming the text.
int textToInteger(const QString& text) {
  bool ok = false;
  const int value = text.toInt(&ok, 10);
  if (!ok) throw data::ConversionError(QStringLiteral("'%1' is not a valid integer value").arg(text));
  return value;
}

}  // namespace

TCF_Preview7::TCF_Preview7(QWidget* owner) : QWidget(owner, Qt::Window), ui_(std::make_unique<Ui::CF_Preview7>()) {
  ui_->setupUi(this);
  setAttribute(Qt::WA_DeleteOnClose, false);

  // The page field: a whole page number, centred, starting at 1.
  TNumEdit* page = ui_->NumEdit1;
  page->SetAlignment(Qt::AlignHCenter);
  page->SetDecimals(0);
  page->SetShowSeparator(true);
  page->SetValue(1);

  // The viewer: page width, 100 %, a white page on the button shadow.
  preview::TppViewer* viewer = ui_->ppViewer1;
  viewer->SetDeadSpace(30);
  viewer->SetPageColor(palette().color(QPalette::Base));
  viewer->SetBackgroundColor(palette().color(QPalette::Dark));
  viewer->SetZoomPercentage(100);
  viewer->SetZoomSetting(preview::ZoomSetting::PageWidth);

  using ui::Glyphs;
  ui_->B_Sair->setIcon(Glyphs::Icon(Glyphs::Kind::Close));
  ui_->B_Imprime->setIcon(Glyphs::Icon(Glyphs::Kind::Print));
  ui_->SpeedButton3->setIcon(Glyphs::Icon(Glyphs::Kind::FirstPage));
  ui_->SpeedButton4->setIcon(Glyphs::Icon(Glyphs::Kind::PriorPage));
  ui_->SpeedButton5->setIcon(Glyphs::Icon(Glyphs::Kind::NextPage));
  ui_->SpeedButton6->setIcon(Glyphs::Icon(Glyphs::Kind::LastPage));

  // Handlers.
  ui_->B_Sair->OnClick = [this](QObject* s) { B_SairClick(s); };
  ui_->B_Imprime->OnClick = [this](QObject* s) { B_ImprimeClick(s); };
  ui_->SpeedButton3->OnClick = [this](QObject* s) { SpeedButton3Click(s); };
  ui_->SpeedButton4->OnClick = [this](QObject* s) { SpeedButton4Click(s); };
  ui_->SpeedButton5->OnClick = [this](QObject* s) { SpeedButton5Click(s); };
  ui_->SpeedButton6->OnClick = [this](QObject* s) { SpeedButton6Click(s); };
  page->OnEnter = [this](QObject* s) { NumEdit1Enter(s); };
  page->OnExit = [this](QObject* s) { NumEdit1Exit(s); };
  page->OnKeyDown = [this](QObject* s, int& key, Qt::KeyboardModifiers shift) { NumEdit1KeyDown(s, key, shift); };
  viewer->OnPageChange = [this](QObject* s) { ppViewer1PageChange(s); };
  viewer->OnStatusChange = [this](QObject* s) { ppViewer1StatusChange(s); };
  viewer->OnClick = [this](QObject* s) { ppViewer1Click(s); };
  QComboBox* zoom = ui_->AdrockComboBox1;
  // At its 124 pixels the list shows "Largura da Página" whole only with a
  // drop-down button no wider than a scroll bar.
  ui::CompactComboStyle::SetOn(zoom);
  ui::Dispatcher::Connect(zoom, &QComboBox::activated, this, [this, zoom] { AdrockComboBox1Change(zoom); });

  // The pop-up menu: the window's own, its shortcuts alive wherever the focus is.
  imprime1_ = new ui::MenuItem(ui_->Imprime1);
  irparapgina1_ = new ui::MenuItem(ui_->Irparapgina1);
  zoom1_ = new ui::MenuItem(ui_->Zoom1);
  sair1_ = new ui::MenuItem(ui_->Sair1);
  imprime1_->OnClick = [this](QObject* s) { Imprime1Click(s); };
  irparapgina1_->OnClick = [this](QObject* s) { Irparapgina1Click(s); };
  zoom1_->OnClick = [this](QObject* s) { Zoom1Click(s); };
  sair1_->OnClick = [this](QObject* s) { Sair1Click(s); };
  for (QAction* action : {ui_->Imprime1, ui_->Irparapgina1, ui_->Zoom1, ui_->Sair1}) {
    action->setShortcutContext(Qt::WindowShortcut);
    addAction(action);
  }
  for (QWidget* control : findChildren<QWidget*>()) control->installEventFilter(this);
  // The zoom list's drop-down is made on first use; it is watched too, so
  // that while it is open it keeps its keys (Esc closes the list only).
  zoom->view()->installEventFilter(this);
  ui::Dispatcher::Connect(this, &QWidget::customContextMenuRequested, this,
                          [this](const QPoint& pos) { ui_->PopupMenu1->popup(mapToGlobal(pos)); });
}

TCF_Preview7::~TCF_Preview7() { ui_->ppViewer1->SetReport(nullptr); }

void TCF_Preview7::Execute(report::TppReport& Report) {
  Report.Root().Status = statusTexts();  // the status line speaks the user's language
  ui_->ppViewer1->SetReport(&Report);
  ui::ModalLoop::Run(this, true);
}

void TCF_Preview7::ExecuteNew(QWidget* owner, report::TppReport& Report) {
  // Released on every path: a preview that failed would otherwise stay
  // hidden under its owner until the owner goes.
  CF_Preview7 = new TCF_Preview7(owner);
  struct Release {
    ~Release() {
      if (CF_Preview7) CF_Preview7->deleteLater();
    }
  } release;
  CF_Preview7->Execute(Report);
}

void TCF_Preview7::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (!event->spontaneous()) ui::Dispatcher::Run([this] { FormShow(this); });
}

bool TCF_Preview7::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::ShortcutOverride) {
    auto* control = qobject_cast<QWidget*>(watched);
    if (control && control->window()->windowType() == Qt::Popup) {
      event->accept();  // an open list keeps its keys: Esc closes the list only
      return true;
    }
    const QKeySequence pressed(static_cast<QKeyEvent*>(event)->keyCombination());
    for (QAction* action : actions())
      if (action->shortcut() == pressed) {
        event->ignore();  // not the control's: the shortcut runs
        return true;
      }
  }
  return QWidget::eventFilter(watched, event);
}

void TCF_Preview7::FormShow(QObject* /*Sender*/) {
  Executed_ = false;
  ui_->AdrockComboBox1->setCurrentIndex(0);  // raises no change event
}

void TCF_Preview7::SpeedButton3Click(QObject* /*Sender*/) { ui_->ppViewer1->FirstPage(); }
void TCF_Preview7::SpeedButton4Click(QObject* /*Sender*/) { ui_->ppViewer1->PriorPage(); }
void TCF_Preview7::SpeedButton5Click(QObject* /*Sender*/) { ui_->ppViewer1->NextPage(); }
void TCF_Preview7::SpeedButton6Click(QObject* /*Sender*/) { ui_->ppViewer1->LastPage(); }
void TCF_Preview7::B_ImprimeClick(QObject* /*Sender*/) { ui_->ppViewer1->Print(); }
void TCF_Preview7::B_SairClick(QObject* /*Sender*/) { close(); }

void TCF_Preview7::NumEdit1Enter(QObject* /*Sender*/) {
  if (Executed_) return;
  if (report::TppReport* report = ui_->ppViewer1->Report()) report->PrintToDevices();
  Executed_ = true;
}

void TCF_Preview7::NumEdit1Exit(QObject* /*Sender*/) {
  ui_->ppViewer1->GotoPage(textToInteger(shortestText(ui_->NumEdit1->Value())));
}

void TCF_Preview7::NumEdit1KeyDown(QObject* Sender, int& Key, Qt::KeyboardModifiers Shift) {
  QScrollArea* box = ui_->ppViewer1->ScrollBox();
  QScrollBar* vertical = box->verticalScrollBar();
  QScrollBar* horizontal = box->horizontalScrollBar();
  // The bottom of a page: the range less the client height, which is the
  // scroll bar's maximum.
  auto bottom = [vertical] { return vertical->maximum(); };
  const Qt::KeyboardModifiers mods =
      Shift & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
  const bool exactlyCtrl = mods == Qt::ControlModifier;
  switch (Key) {
    case Qt::Key_Return:
    case Qt::Key_Enter: NumEdit1Exit(Sender); break;
    case Qt::Key_PageUp:
      if (vertical->value() != 0)
        vertical->setValue(vertical->value() - 10 * vertical->singleStep());
      else
        ui_->ppViewer1->PriorPageFromBottom();  // the wheel's road past the top
      break;
    case Qt::Key_PageDown:
      if (vertical->value() == bottom())
        ui_->ppViewer1->NextPageFromTop();  // the wheel's road past the bottom
      else
        vertical->setValue(vertical->value() + 10 * vertical->singleStep());
      break;
    case Qt::Key_End:
      if (exactlyCtrl)
        ui_->ppViewer1->LastPage();
      else
        vertical->setValue(bottom());
      break;
    case Qt::Key_Home:
      if (exactlyCtrl)
        ui_->ppViewer1->FirstPage();
      else
        vertical->setValue(0);
      break;
    case Qt::Key_Left: horizontal->setValue(horizontal->value() - horizontal->singleStep()); break;
    case Qt::Key_Up: vertical->setValue(vertical->value() - vertical->singleStep()); break;
    case Qt::Key_Right: horizontal->setValue(horizontal->value() + horizontal->singleStep()); break;
    case Qt::Key_Down: vertical->setValue(vertical->value() + vertical->singleStep()); break;
    default: break;
  }
}

void TCF_Preview7::ppViewer1PageChange(QObject* /*Sender*/) {
  ui_->NumEdit1->SetValue(ui_->ppViewer1->AbsolutePageNo());
}

void TCF_Preview7::ppViewer1StatusChange(QObject* /*Sender*/) { ui_->L_Status->setText(ui_->ppViewer1->Status()); }

void TCF_Preview7::ppViewer1Click(QObject* /*Sender*/) { ui_->NumEdit1->setFocus(Qt::MouseFocusReason); }

void TCF_Preview7::AdrockComboBox1Change(QObject* /*Sender*/) {
  const QString text = ui_->AdrockComboBox1->currentText();
  preview::TppViewer* viewer = ui_->ppViewer1;
  static constexpr int kPercent[] = {0, 0, 100, 10, 25, 50, 75, 100, 150};
  for (int i = 0; i < static_cast<int>(std::size(kZoomTexts)); ++i) {
    if (text != QString::fromUtf16(kZoomTexts[i])) continue;
    if (i == 0)
      viewer->SetZoomSetting(preview::ZoomSetting::PageWidth);
    else if (i == 1)
      viewer->SetZoomSetting(preview::ZoomSetting::WholePage);
    else
      viewer->SetZoomPercentage(kPercent[i]);
    break;
  }
  ui_->NumEdit1->setFocus(Qt::OtherFocusReason);
}

void TCF_Preview7::Imprime1Click(QObject* /*Sender*/) { ui_->B_Imprime->Click(); }
void TCF_Preview7::Irparapgina1Click(QObject* /*Sender*/) { ui_->NumEdit1->setFocus(Qt::ShortcutFocusReason); }
void TCF_Preview7::Zoom1Click(QObject* /*Sender*/) { ui_->AdrockComboBox1->setFocus(Qt::ShortcutFocusReason); }
void TCF_Preview7::Sair1Click(QObject* /*Sender*/) { ui_->B_Sair->Click(); }

QFrame* TCF_Preview7::ToolBar1() const { return ui_->ToolBar1; }
ui::SpeedButton* TCF_Preview7::B_Sair() const { return ui_->B_Sair; }
ui::SpeedButton* TCF_Preview7::B_Imprime() const { return ui_->B_Imprime; }
ui::SpeedButton* TCF_Preview7::SpeedButton3() const { return ui_->SpeedButton3; }
ui::SpeedButton* TCF_Preview7::SpeedButton4() const { return ui_->SpeedButton4; }
ui::SpeedButton* TCF_Preview7::SpeedButton5() const { return ui_->SpeedButton5; }
ui::SpeedButton* TCF_Preview7::SpeedButton6() const { return ui_->SpeedButton6; }
TNumEdit* TCF_Preview7::NumEdit1() const { return ui_->NumEdit1; }
QComboBox* TCF_Preview7::AdrockComboBox1() const { return ui_->AdrockComboBox1; }
preview::TppViewer* TCF_Preview7::ppViewer1() const { return ui_->ppViewer1; }
QLabel* TCF_Preview7::L_Status() const { return ui_->L_Status; }
QMenu* TCF_Preview7::PopupMenu1() const { return ui_->PopupMenu1; }

}  // namespace r01::framework
