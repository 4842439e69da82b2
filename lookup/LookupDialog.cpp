/*
 * Carries the behaviour shared by the lookup dialogs, from loading the controls to running a
 * search and ending the dialog. The constructor chains query, provider, row set and data source
 * and wires the buttons and menus; ApplyForm must follow before the search panel or grid is used,
 * since their pointers are null until then. A search turns the panel's values into a filter line,
 * stores it in the statement and reopens the row set, which feeds the grid. Menu commands and keys
 * go through the buttons' Click, so one handler serves all the ways in.
 */
#include "lookup/LookupDialog.h"

#include "ui_LookupDialog.h"

#include "framework/DataGrid.h"
#include "framework/PopupShortcuts.h"
#include "lookup/OwnerLink_p.h"
#include "platform/data/DataChain.h"
#include "platform/ui/Dispatcher.h"
#include "platform/ui/EAbort.h"
#include "platform/ui/HourglassCursor.h"
#include "platform/ui/MenuItem.h"
#include "platform/ui/SpeedButton.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QRadioButton>

namespace r01::lookup {

TLookupDialog::TLookupDialog(QObject* owner) : QDialog(nullptr), chrome_(std::make_unique<Ui::LookupDialog>()) {
  chrome_->setupUi(this);
  // The owner may be any QObject, while a QDialog accepts only a widget as parent, so the tie is
  // made separately.
  TOwnerLink::Link(this, owner);

  r01::data::DataChain::Connect(query, dspMain, cdsMain, DataSource1, {"query", "dspMain", "cdsMain", "DataSource1"});

  pesquisar1_ = new r01::ui::MenuItem(chrome_->Pesquisar1);
  ok1_ = new r01::ui::MenuItem(chrome_->OK1);
  cancela1_ = new r01::ui::MenuItem(chrome_->Cancela1);
  localizar1_ = new r01::ui::MenuItem(chrome_->Localizar1);
  for (QAction* action : chrome_->PopupMenu1->actions())
    if (action->isSeparator()) action->setObjectName(QStringLiteral("N1"));
  shortcuts_ = new TPopupShortcuts(this);

  // These lambdas call virtual handlers at click time, so a derived dialog's override runs.
  // B_LocalizaClick is pure virtual here and must not be reached during construction.
  chrome_->B_OK->OnClick = [this](QObject* sender) { B_OKClick(sender); };
  chrome_->B_Cancela->OnClick = [this](QObject* sender) { B_CancelaClick(sender); };
  chrome_->B_Localiza->OnClick = [this](QObject* sender) { B_LocalizaClick(sender); };
  pesquisar1_->OnClick = [this](QObject* sender) { Pesquisar1Click(sender); };
  ok1_->OnClick = [this](QObject* sender) { OK1Click(sender); };
  cancela1_->OnClick = [this](QObject* sender) { Cancela1Click(sender); };
  localizar1_->OnClick = [this](QObject* sender) { Localizar1Click(sender); };
}

TLookupDialog::~TLookupDialog() {
  // DataSource1 is a member and is destroyed before QDialog's destructor deletes the child
  // widgets, so the grid has to let go of it first. The grid is null if ApplyForm never ran.
  if (grid_) grid_->SetDataSource(nullptr);
  cdsMain.Close();
}

void TLookupDialog::ApplyForm(const std::function<FormControls(QDialog* dialog)>& setupUi) {
  setObjectName(QString());  // setupUi names only a window without a name
  const FormControls form = setupUi(this);
  panel1_ = form.Panel1;
  comboBox1_ = form.ComboBox1;
  comboBox2_ = form.ComboBox2;
  wordSearch_ = form.Word_Search;
  radioMaiuscula_ = form.RadioMaiuscula;
  radioMinuscula_ = form.RadioMinuscula;
  radioIdentico_ = form.RadioIdentico;
  grid_ = form.Grid;

  form.FormLayout->insertWidget(0, chrome_->Panel_ToolBar);
  comboBox2_->addItems(TLookupFilter::Operators());
  grid_->SetDataSource(&DataSource1);
  grid_->horizontalHeader()->setMaximumSectionSize(320);

  shortcuts_->Assign(this, chrome_->PopupMenu1);
  shortcuts_->Assign(grid_, chrome_->PopupMenu1);
  shortcuts_->Assign(wordSearch_, chrome_->PopupMenu2);
  // textChanged also fires when code sets the text, so the button's state follows such changes
  // too.
  r01::ui::Dispatcher::Connect(wordSearch_, &QLineEdit::textChanged, this, [this] { Word_SearchChange(wordSearch_); });
  wordSearch_->installEventFilter(this);
}

QFrame* TLookupDialog::Panel_ToolBar() const { return chrome_->Panel_ToolBar; }
r01::ui::SpeedButton* TLookupDialog::B_OK() const { return chrome_->B_OK; }
r01::ui::SpeedButton* TLookupDialog::B_Cancela() const { return chrome_->B_Cancela; }
r01::ui::SpeedButton* TLookupDialog::B_Localiza() const { return chrome_->B_Localiza; }
QMenu* TLookupDialog::PopupMenu1() const { return chrome_->PopupMenu1; }
QMenu* TLookupDialog::PopupMenu2() const { return chrome_->PopupMenu2; }

QString TLookupDialog::Predicado(const QString& operador, const QString& valor) const {
  return TLookupFilter::Predicado(operador, valor);
}

void TLookupDialog::ShowSearchPanel(bool shown) {
  chrome_->B_Localiza->setVisible(shown);
  panel1_->setVisible(shown);
  chrome_->Pesquisar1->setEnabled(shown);
}

void TLookupDialog::ListFields() {
  // Without clearing, the fields of an earlier call would stay in the list beside the new ones.
  comboBox1_->clear();
  for (int i = 0; i < cdsMain.FieldCount(); ++i) comboBox1_->addItem(cdsMain.Fields(i).FieldName());
}

int TLookupDialog::EntryIndex(qint64 oneBased, int count) {
  const qint64 index = oneBased - 1;
  // With count 3, entry 1 gives 0 and entry 3 gives 2, while 0 and 4 give -1. The range is checked
  // in 64 bits, before the cast could cut a large value down to a valid one.
  return index >= 0 && index < count ? static_cast<int>(index) : -1;
}

void TLookupDialog::RunStatement() {
  query.SetSQL(statement_.Lines());
  // The row set is closed first so that Open fetches with the SQL just set; RowsOpened runs last
  // and can rely on the new rows.
  cdsMain.Close();
  cdsMain.Open();
  RowsOpened();
}

void TLookupDialog::RunSearch(const std::function<void()>& refine) {
  // Lives to the end of the function, so the cursor covers the rerun and is also released when the
  // statement throws.
  const r01::ui::HourglassCursor hourglass;
  statement_.SetFilter(TLookupFilter::FilterLine(caseOption(), comboBox1_->currentText(), comboBox2_->currentText(),
                                                 wordSearch_->text()));
  // Runs after SetFilter and before the rerun, so its adjustments apply on top of the new filter
  // and reach the query.
  if (refine) refine();
  RunStatement();
}

void TLookupDialog::AcceptSingleRow() {
  int count = 0;
  if (!cdsMain.IsEmpty()) {
    for (cdsMain.First(); !cdsMain.Eof(); cdsMain.Next()) {
      // With one row the loop ends at count 1 and B_OK is clicked below. With two or 5000 rows it
      // stops at the second, moves back to the first and throws, so the click is never reached.
      if (++count == 2) {
        cdsMain.First();
        throw r01::ui::EAbort();
      }
    }
  }
  if (count == 1) chrome_->B_OK->Click();
}

CaseOption TLookupDialog::caseOption() const {
  if (radioMaiuscula_->isChecked()) return CaseOption::Upper;
  if (radioMinuscula_->isChecked()) return CaseOption::Lower;
  // Also the result when none of the radio buttons is checked.
  return CaseOption::AsTyped;
}

void TLookupDialog::B_OKClick(QObject* /*Sender*/) { done(QDialog::Accepted); }

void TLookupDialog::B_CancelaClick(QObject* /*Sender*/) { done(QDialog::Rejected); }

void TLookupDialog::OK1Click(QObject* /*Sender*/) { chrome_->B_OK->Click(); }

void TLookupDialog::Cancela1Click(QObject* /*Sender*/) { chrome_->B_Cancela->Click(); }

void TLookupDialog::Pesquisar1Click(QObject* /*Sender*/) { chrome_->B_Localiza->Click(); }

void TLookupDialog::Localizar1Click(QObject* /*Sender*/) {
  chrome_->B_Localiza->Click();
  grid_->setFocus();
}

void TLookupDialog::Word_SearchKeyDown(QObject* /*Sender*/, int& Key, Qt::KeyboardModifiers /*Shift*/) {
  if (Key == Qt::Key_Return || Key == Qt::Key_Enter) chrome_->B_Localiza->Click();
}

void TLookupDialog::Word_SearchChange(QObject* /*Sender*/) {
  chrome_->B_Localiza->setEnabled(!wordSearch_->text().isEmpty());
}

void TLookupDialog::FormShow(QObject* /*Sender*/) {
  if (Tag == 1) {
    wordSearch_->setFocus();
    wordSearch_->selectAll();
  } else {
    grid_->setFocus();
  }
}

void TLookupDialog::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Spontaneous show events come from the window system, for instance when a minimized window is
  // restored; skipping them keeps the focus where the user left it.
  if (!event->spontaneous()) r01::ui::Dispatcher::Run([this] { FormShow(this); });
}

bool TLookupDialog::eventFilter(QObject* watched, QEvent* event) {
  if (watched == wordSearch_ && event->type() == QEvent::KeyPress) {
    const auto& press = static_cast<const QKeyEvent&>(*event);
    int key = press.key();
    r01::ui::Dispatcher::Run([&] { Word_SearchKeyDown(wordSearch_, key, press.modifiers()); });
    // A handler override can set Key to 0 to swallow the press, and the search box then never
    // receives it. The handler in this class leaves Key unchanged, so the event goes on as usual,
    // even after Enter has run a search.
    if (key == 0) return true;
  }
  return QDialog::eventFilter(watched, event);
}

}  // namespace r01::lookup
