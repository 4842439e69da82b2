#include "framework/GlobalForm7.h"

#include "ui_GlobalForm7.h"

#include "platform/data/DataSet.h"
#include "platform/ui/Dispatcher.h"
#include "platform/ui/FocusNavigation.h"

#include <QApplication>
#include <QKeyEvent>
#include <QScreen>
#include <QTableView>

namespace r01::framework {

namespace {

constexpr QChar kCarriageReturn(13);
constexpr data::TProviderFlags kKeyFlags = data::pfInUpdate | data::pfInWhere | data::pfInKey;

// The character a key press types, or null when it types none. Both Enter
// keys type a carriage return, whatever text the platform attached.
QChar typedCharacter(const QKeyEvent& event) {
  if (event.key() == Qt::Key_Return || event.key() == Qt::Key_Enter) return kCarriageReturn;
  const QString text = event.text();
  return text.isEmpty() ? QChar() : text.front();
}

// Enter in a grid: the next column, or the first after the last.
void selectNextColumn(QTableView& grid) {
  const QAbstractItemModel* model = grid.model();
  if (!model) return;
  const QModelIndex current = grid.currentIndex();
  const int columns = model->columnCount(grid.rootIndex());
  const int column = current.column() < columns - 1 ? current.column() + 1 : 0;
  const QModelIndex next = model->index(current.isValid() ? current.row() : 0, column, grid.rootIndex());
  if (next.isValid()) grid.setCurrentIndex(next);
}

}  // namespace

TCF_Global_Form7::TCF_Global_Form7(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::MSWindowsFixedSizeDialogHint), ui_(std::make_unique<Ui::CF_Global_Form7>()) {
  ApplyForm([this](QWidget* window) { ui_->setupUi(window); });
  qApp->installEventFilter(this);
}

TCF_Global_Form7::~TCF_Global_Form7() { qApp->removeEventFilter(this); }

QFrame* TCF_Global_Form7::Panel_ToolBar() const { return ui_->Panel_ToolBar; }
QFrame* TCF_Global_Form7::Panel_TopToolBar() const { return ui_->Panel_TopToolBar; }
QFrame* TCF_Global_Form7::ToolBar1() const { return ui_->ToolBar1; }
QWidget* TCF_Global_Form7::Template_Separator1() const { return ui_->Template_Separator1; }
QFrame* TCF_Global_Form7::Panel_Separator_1() const { return ui_->Panel_Separator_1; }
QFrame* TCF_Global_Form7::Bevel_Panel() const { return ui_->Bevel_Panel; }

void TCF_Global_Form7::FormKeyPress(QObject* /*Sender*/, QChar& Key) {
  if (Key != kCarriageReturn) return;
  if (auto* grid = qobject_cast<QTableView*>(focusWidget())) {
    selectNextColumn(*grid);  // the grid still gets the Enter
    return;
  }
  Key = QChar();
  ui::FocusNavigation::FocusNextControl(this);
}

void TCF_Global_Form7::SetFlagField(data::DataSet& DataSet, const QStringList& Field, data::TProviderFlags Flags) {
  for (const QString& name : Field) {
    data::Field& field = DataSet.FieldByName(name);
    field.ProviderFlags = Flags;
    field.Required = false;
  }
}

void TCF_Global_Form7::SetFlagKey(data::DataSet& DataSet, const QStringList& Keys) {
  if (Keys.isEmpty()) return;
  for (int i = 0; i < DataSet.FieldCount(); ++i) {
    data::Field& field = DataSet.Fields(i);
    if (Keys.contains(field.FieldName(), Qt::CaseSensitive))
      field.ProviderFlags = kKeyFlags;
    else
      field.ProviderFlags &= ~data::TProviderFlags(data::pfInWhere);
  }
}

void TCF_Global_Form7::ApplyForm(const std::function<void(QWidget* window)>& setupUi) {
  setMinimumSize(0, 0);
  setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
  setObjectName(QString());  // setupUi names only a window without a name
  setupUi(this);
  setFixedSize(size());
}

bool TCF_Global_Form7::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress && watched->isWidgetType()) {
    auto* control = static_cast<QWidget*>(watched);
    if (control->window() == this && control == focusWidget()) return previewKey(control, event);
  }
  return QWidget::eventFilter(watched, event);
}

bool TCF_Global_Form7::previewKey(QWidget* control, QEvent* event) {
  const auto& press = static_cast<const QKeyEvent&>(*event);
  const QChar typed = typedCharacter(press);
  if (typed.isNull()) return false;
  QChar key = typed;
  if (!ui::Dispatcher::Run([&] { FormKeyPress(this, key); })) return true;  // a failed handler types nothing
  if (key == typed) return false;
  if (key.isNull()) return true;
  // A replaced character goes to the control in a key press of its own, which
  // the preview must not see again: it is delivered with the filter lifted.
  QKeyEvent replaced(QEvent::KeyPress, key.toUpper().unicode(), press.modifiers(), QString(key));
  qApp->removeEventFilter(this);
  QCoreApplication::sendEvent(control, &replaced);
  qApp->installEventFilter(this);
  return true;
}

void TCF_Global_Form7::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (centred_ || !isWindow()) return;
  centred_ = true;
  // move() places the frame: the frame's centre goes to the screen's centre.
  const QRect frame = frameGeometry();
  if (const QScreen* screen = this->screen())
    move(screen->availableGeometry().center() - QPoint(frame.width() / 2, frame.height() / 2));
}

void TCF_Global_Form7::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  stretchStrip();
}

void TCF_Global_Form7::stretchStrip() {
  if (!ui_->Panel_ToolBar) return;  // the form is still loading
  const int width = this->width();
  for (QWidget* strip : {static_cast<QWidget*>(ui_->Panel_ToolBar), static_cast<QWidget*>(ui_->Panel_TopToolBar),
                         static_cast<QWidget*>(ui_->ToolBar1)})
    strip->resize(width, strip->height());
  ui_->Bevel_Panel->setGeometry(0, ui_->Panel_ToolBar->height() - ui_->Bevel_Panel->height(), width,
                                ui_->Bevel_Panel->height());
}

}  // namespace r01::framework
