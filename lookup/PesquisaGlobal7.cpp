#include "PesquisaGlobal7.h"

#include "ui_PesquisaGlobal7.h"

#include "DataChain.h"
#include "DataError.h"
#include "DataGrid.h"
#include "Dispatcher.h"
#include "EAbort.h"
#include "GlobalLibrary.h"
#include "HourglassCursor.h"
#include "LookupCallEnd.h"
#include "MenuItem.h"
#include "OwnerLink.h"
#include "PopupShortcuts.h"
#include "SpeedButton.h"

#include <QHeaderView>
#include <QKeyEvent>

namespace r01::lookup {

TF_PesquisaGlobal7* F_PesquisaGlobal7 = nullptr;

namespace {}  // namespace

TF_PesquisaGlobal7::TF_PesquisaGlobal7(QObject* owner)
    : QDialog(nullptr), ui_(std::make_unique<Ui::F_PesquisaGlobal7>()) {
  ui_->setupUi(this);
  TOwnerLink::Link(this, owner);

  r01::data::DataChain::Connect(query, dspMain, cdsMain, DataSource1, {"query", "dspMain", "cdsMain", "DataSource1"});
  ui_->DBGrid1->SetDataSource(&DataSource1);
  ui_->DBGrid1->horizontalHeader()->setMaximumSectionSize(320);

  pesquisar1_ = new r01::ui::MenuItem(ui_->Pesquisar1);
  ok1_ = new r01::ui::MenuItem(ui_->OK1);
  cancela1_ = new r01::ui::MenuItem(ui_->Cancela1);
  localizar1_ = new r01::ui::MenuItem(ui_->Localizar1);
  for (QAction* action : ui_->PopupMenu1->actions())
    if (action->isSeparator()) action->setObjectName(QStringLiteral("N1"));

  shortcuts_ = new TPopupShortcuts(this);
  shortcuts_->Assign(this, ui_->PopupMenu1);
  shortcuts_->Assign(ui_->DBGrid1, ui_->PopupMenu1);
  shortcuts_->Assign(ui_->Word_Search, ui_->PopupMenu2);

  ui_->B_OK->OnClick = [this](QObject* sender) { B_OKClick(sender); };
  ui_->B_Cancela->OnClick = [this](QObject* sender) { B_CancelaClick(sender); };
  ui_->B_Localiza->OnClick = [this](QObject* sender) { B_LocalizaClick(sender); };
  pesquisar1_->OnClick = [this](QObject* sender) { Pesquisar1Click(sender); };
  ok1_->OnClick = [this](QObject* sender) { OK1Click(sender); };
  cancela1_->OnClick = [this](QObject* sender) { Cancela1Click(sender); };
  localizar1_->OnClick = [this](QObject* sender) { Localizar1Click(sender); };
  ui_->DBGrid1->OnDblClick = [this](QObject* sender) { DBGrid1DblClick(sender); };
  ui_->DBGrid1->OnTitleClick = [this](int column) { DBGrid1TitleClick(column); };
  r01::ui::Dispatcher::Connect(ui_->Word_Search, &QLineEdit::textChanged, this,
                               [this] { Word_SearchChange(ui_->Word_Search); });
  ui_->Word_Search->installEventFilter(this);
}

TF_PesquisaGlobal7::~TF_PesquisaGlobal7() {
  ui_->DBGrid1->SetDataSource(nullptr);
  cdsMain.Close();
}

QFrame* TF_PesquisaGlobal7::Panel_ToolBar() const { return ui_->Panel_ToolBar; }
r01::ui::SpeedButton* TF_PesquisaGlobal7::B_OK() const { return ui_->B_OK; }
r01::ui::SpeedButton* TF_PesquisaGlobal7::B_Cancela() const { return ui_->B_Cancela; }
r01::ui::SpeedButton* TF_PesquisaGlobal7::B_Localiza() const { return ui_->B_Localiza; }
QFrame* TF_PesquisaGlobal7::Panel1() const { return ui_->Panel1; }
QComboBox* TF_PesquisaGlobal7::ComboBox1() const { return ui_->ComboBox1; }
QComboBox* TF_PesquisaGlobal7::ComboBox2() const { return ui_->ComboBox2; }
QLineEdit* TF_PesquisaGlobal7::Word_Search() const { return ui_->Word_Search; }
QRadioButton* TF_PesquisaGlobal7::RadioMaiuscula() const { return ui_->RadioMaiuscula; }
QRadioButton* TF_PesquisaGlobal7::RadioMinuscula() const { return ui_->RadioMinuscula; }
QRadioButton* TF_PesquisaGlobal7::RadioIdentico() const { return ui_->RadioIdentico; }
TDataGrid* TF_PesquisaGlobal7::DBGrid1() const { return ui_->DBGrid1; }
QMenu* TF_PesquisaGlobal7::PopupMenu1() const { return ui_->PopupMenu1; }
QMenu* TF_PesquisaGlobal7::PopupMenu2() const { return ui_->PopupMenu2; }

QString TF_PesquisaGlobal7::Predicado(const QString& operador, const QString& valor) const {
  return TLookupFilter::Predicado(operador, valor);
}

r01::data::Value TF_PesquisaGlobal7::Open(const QString& SQL, int ResultField, int DefaultField, int DefaultOperator,
                                          pgStyle Style, const QString& OrderField) {
  cdsMain.Close();
  const LookupCallEnd callEnd(cdsMain, query);
  query.SetConnection(&r01::session::ModuleConnection(QStringLiteral("Lookup")));

  statement_ = TLookupStatement(QStringLiteral("SELECT * FROM ("), SQL, QStringLiteral(")"));
  if (!OrderField.isEmpty()) statement_.SetTail({TLookupFilter::OrderLine(TLookupFilter::TrimBlanks(OrderField))});
  openMain();

  if (Style == pgWordSearch) {
    ui_->B_Localiza->setVisible(true);
    ui_->Panel1->setVisible(true);
    ui_->Pesquisar1->setEnabled(true);
    QComboBox* columns = ui_->ComboBox1;
    columns->clear();
    int rowid = -1;
    for (int i = 0; i < cdsMain.FieldCount(); ++i) {
      columns->addItem(cdsMain.Fields(i).FieldName());
      if (cdsMain.Fields(i).FieldName().toUpper() == u"ROWID") rowid = i;
    }
    const int preselected = DefaultField - 1;
    columns->setCurrentIndex(preselected >= 0 && preselected < columns->count() ? preselected : -1);
    if (rowid >= 0) {
      // DefaultField counts the ROWID column; the chosen column stays chosen.
      const bool rowidChosen = columns->currentIndex() == rowid;
      columns->removeItem(rowid);
      if (rowidChosen) columns->setCurrentIndex(-1);
    }
    const int op = DefaultOperator - 1;
    ui_->ComboBox2->setCurrentIndex(op >= 0 && op < ui_->ComboBox2->count() ? op : -1);
    Tag = 1;
  } else {
    ui_->B_Localiza->setVisible(false);
    ui_->Panel1->setVisible(false);
    ui_->Pesquisar1->setEnabled(false);
    Tag = 0;
  }

  if (exec() != QDialog::Accepted) return r01::data::Value();
  return cdsMain.Fields(ResultField - 1).AsValue();
}

void TF_PesquisaGlobal7::openMain() {
  query.SetSQL(statement_.Lines());
  cdsMain.Close();
  cdsMain.Open();
  cdsMainAfterOpen(cdsMain);
}

CaseOption TF_PesquisaGlobal7::caseOption() const {
  if (ui_->RadioMaiuscula->isChecked()) return CaseOption::Upper;
  if (ui_->RadioMinuscula->isChecked()) return CaseOption::Lower;
  return CaseOption::AsTyped;
}

void TF_PesquisaGlobal7::B_OKClick(QObject* /*Sender*/) { done(QDialog::Accepted); }

void TF_PesquisaGlobal7::B_CancelaClick(QObject* /*Sender*/) { done(QDialog::Rejected); }

void TF_PesquisaGlobal7::DBGrid1DblClick(QObject* /*Sender*/) { ui_->B_OK->Click(); }

void TF_PesquisaGlobal7::OK1Click(QObject* /*Sender*/) { ui_->B_OK->Click(); }

void TF_PesquisaGlobal7::Cancela1Click(QObject* /*Sender*/) { ui_->B_Cancela->Click(); }

void TF_PesquisaGlobal7::Pesquisar1Click(QObject* /*Sender*/) { ui_->B_Localiza->Click(); }

void TF_PesquisaGlobal7::Localizar1Click(QObject* /*Sender*/) {
  ui_->B_Localiza->Click();
  ui_->DBGrid1->setFocus();
}

void TF_PesquisaGlobal7::Word_SearchKeyDown(QObject* /*Sender*/, int& Key, Qt::KeyboardModifiers /*Shift*/) {
  if (Key == Qt::Key_Return || Key == Qt::Key_Enter) ui_->B_Localiza->Click();
}

void TF_PesquisaGlobal7::Word_SearchChange(QObject* /*Sender*/) {
  ui_->B_Localiza->setEnabled(!ui_->Word_Search->text().isEmpty());
}

void TF_PesquisaGlobal7::B_LocalizaClick(QObject* /*Sender*/) {
  {
    const r01::ui::HourglassCursor hourglass;
    statement_.SetFilter(TLookupFilter::FilterLine(caseOption(), ui_->ComboBox1->currentText(),
                                                   ui_->ComboBox2->currentText(), ui_->Word_Search->text()));
    openMain();
  }
  int count = 0;
  if (!cdsMain.IsEmpty()) {
    for (cdsMain.First(); !cdsMain.Eof(); cdsMain.Next()) {
      if (++count == 2) {
        cdsMain.First();
        throw r01::ui::EAbort();
      }
    }
  }
  if (count == 1) ui_->B_OK->Click();
}

void TF_PesquisaGlobal7::DBGrid1TitleClick(int Column) {
  const r01::ui::HourglassCursor hourglass;
  statement_.SetTail({TLookupFilter::OrderLine(ui_->DBGrid1->GridModel()->ColumnFieldName(Column))});
  openMain();
}

void TF_PesquisaGlobal7::FormShow(QObject* /*Sender*/) {
  if (Tag == 1) {
    ui_->Word_Search->setFocus();
    ui_->Word_Search->selectAll();
  } else {
    ui_->DBGrid1->setFocus();
  }
}

void TF_PesquisaGlobal7::cdsMainAfterOpen(r01::data::DataSet& DataSet) {
  TDataGrid* grid = ui_->DBGrid1;
  for (int i = 0; i < DataSet.FieldCount(); ++i)
    grid->setColumnHidden(i, DataSet.Fields(i).FieldName().toUpper() == u"ROWID");
  grid->resizeColumnsToContents();
  grid->ShowCurrentRecord();
}

void TF_PesquisaGlobal7::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (!event->spontaneous()) r01::ui::Dispatcher::Run([this] { FormShow(this); });
}

bool TF_PesquisaGlobal7::eventFilter(QObject* watched, QEvent* event) {
  if (watched == ui_->Word_Search && event->type() == QEvent::KeyPress) {
    const auto& press = static_cast<const QKeyEvent&>(*event);
    int key = press.key();
    r01::ui::Dispatcher::Run([&] { Word_SearchKeyDown(ui_->Word_Search, key, press.modifiers()); });
    if (key == 0) return true;
  }
  return QDialog::eventFilter(watched, event);
}

}  // namespace r01::lookup
