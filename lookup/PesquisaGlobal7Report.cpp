#include "PesquisaGlobal7Report.h"

#include "ui_PesquisaGlobal7Report.h"

#include "DataChain.h"
#include "DataError.h"
#include "DataGrid.h"
#include "Dispatcher.h"
#include "EAbort.h"
#include "GlobalLibrary.h"
#include "HourglassCursor.h"
#include "LookupCallEnd.h"
#include "MenuItem.h"
#include "MessageBoxes.h"
#include "OwnerLink.h"
#include "PopupShortcuts.h"
#include "SpeedButton.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPainter>
#include <QStyleOptionButton>

namespace r01::lookup {

TF_PesquisaGlobal7Report* F_PesquisaGlobal7Report = nullptr;

namespace {

constexpr int kCheckColumnWidth = 41;
constexpr int kFirstDataColumnMinWidth = 50;
const QColor kSelectedBackground(10, 36, 106);

// Sets a flag for the life of a scope and clears it on every path.
class FlagScope {
 public:
  explicit FlagScope(bool& flag) : flag_(flag) { flag_ = true; }
  ~FlagScope() { flag_ = false; }
  FlagScope(const FlagScope&) = delete;
  FlagScope& operator=(const FlagScope&) = delete;

 private:
  bool& flag_;
};

// A tick-button glyph: the style's own check box in the given state.
QIcon tickIcon(QStyle::StateFlag state) {
  QPixmap pixmap(16, 16);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  QStyleOptionButton option;
  option.rect = QRect(1, 1, 14, 14);
  option.state = QStyle::State_Enabled | state;
  QApplication::style()->drawPrimitive(QStyle::PE_IndicatorCheckBox, &option, &painter);
  return QIcon(pixmap);
}

// The position, from 0, a variant parameter names (given from 1); -1 when out of range.
int entryIndex(const r01::data::Value& oneBased, int count) {
  const qint64 index = oneBased.toInteger() - 1;
  return index >= 0 && index < count ? static_cast<int>(index) : -1;
}

}  // namespace

const QString& TF_PesquisaGlobal7Report::SituacaoMessage() {
  static const QString text = QStringLiteral("Informe uma das situações, \"Ativo\" ou \"Inativo\" !");
  return text;
}

TF_PesquisaGlobal7Report::TF_PesquisaGlobal7Report(QObject* owner)
    : QDialog(nullptr), ui_(std::make_unique<Ui::F_PesquisaGlobal7Report>()) {
  ui_->setupUi(this);
  TOwnerLink::Link(this, owner);

  r01::data::DataChain::Connect(query, dspMain, cdsMain, DataSource1, {"query", "dspMain", "cdsMain", "DataSource1"});

  TDataGrid* grid = ui_->cxGrid1;
  grid->SetDataSource(&DataSource1);
  r01::framework::TDataGridModel* model = grid->GridModel();
  model->SetFixedColumns(GridColumns);
  model->SetCheckColumn(grdColunSelecionado, QStringLiteral("1"), QStringLiteral("0"));
  grid->horizontalHeader()->setMaximumSectionSize(320);
  grid->setColumnHidden(grdAtivo, true);
  cellDrawing_ = new TCellDrawDelegate(grid);
  cellDrawing_->OnCustomDrawCell = [this](const QModelIndex& index, bool selected) {
    return cxGrid1DBTableView1CustomDrawCell(index, selected);
  };
  grid->setItemDelegate(cellDrawing_);

  ui_->b_SelecionarTodos->setIcon(tickIcon(QStyle::State_On));
  ui_->b_DesmarcarTodos->setIcon(tickIcon(QStyle::State_Off));
  ui_->b_InverterSelecao->setIcon(tickIcon(QStyle::State_NoChange));

  pesquisar1_ = new r01::ui::MenuItem(ui_->Pesquisar1);
  ok1_ = new r01::ui::MenuItem(ui_->OK1);
  cancela1_ = new r01::ui::MenuItem(ui_->Cancela1);
  localizar1_ = new r01::ui::MenuItem(ui_->Localizar1);
  for (QAction* action : ui_->PopupMenu1->actions())
    if (action->isSeparator()) action->setObjectName(QStringLiteral("N1"));

  shortcuts_ = new TPopupShortcuts(this);
  shortcuts_->Assign(this, ui_->PopupMenu1);
  shortcuts_->Assign(grid, ui_->PopupMenu1);
  shortcuts_->Assign(ui_->Word_Search, ui_->PopupMenu2);

  ui_->B_OK->OnClick = [this](QObject* sender) { B_OKClick(sender); };
  ui_->B_Cancela->OnClick = [this](QObject* sender) { B_CancelaClick(sender); };
  ui_->B_Localiza->OnClick = [this](QObject* sender) { B_LocalizaClick(sender); };
  ui_->b_SelecionarTodos->OnClick = [this](QObject* sender) { b_SelecionarTodosClick(sender); };
  ui_->b_DesmarcarTodos->OnClick = [this](QObject* sender) { b_DesmarcarTodosClick(sender); };
  ui_->b_InverterSelecao->OnClick = [this](QObject* sender) { b_InverterSelecaoClick(sender); };
  pesquisar1_->OnClick = [this](QObject* sender) { Pesquisar1Click(sender); };
  ok1_->OnClick = [this](QObject* sender) { OK1Click(sender); };
  cancela1_->OnClick = [this](QObject* sender) { Cancela1Click(sender); };
  localizar1_->OnClick = [this](QObject* sender) { Localizar1Click(sender); };
  grid->OnDblClick = [this](QObject* sender) { cxGrid1DBTableView1DblClick(sender); };
  r01::ui::Dispatcher::Connect(ui_->chkAtivos, &QCheckBox::clicked, this, [this] { chkAtivosClick(ui_->chkAtivos); });
  r01::ui::Dispatcher::Connect(ui_->chkInativos, &QCheckBox::clicked, this,
                               [this] { chkInativosClick(ui_->chkInativos); });
  r01::ui::Dispatcher::Connect(ui_->Word_Search, &QLineEdit::textChanged, this,
                               [this] { Word_SearchChange(ui_->Word_Search); });
  ui_->Word_Search->installEventFilter(this);

  FormCreate(this);
}

TF_PesquisaGlobal7Report::~TF_PesquisaGlobal7Report() {
  ui_->cxGrid1->SetDataSource(nullptr);
  cdsMain.Close();
}

QFrame* TF_PesquisaGlobal7Report::Panel_ToolBar() const { return ui_->Panel_ToolBar; }
r01::ui::SpeedButton* TF_PesquisaGlobal7Report::B_OK() const { return ui_->B_OK; }
r01::ui::SpeedButton* TF_PesquisaGlobal7Report::B_Cancela() const { return ui_->B_Cancela; }
r01::ui::SpeedButton* TF_PesquisaGlobal7Report::B_Localiza() const { return ui_->B_Localiza; }
QFrame* TF_PesquisaGlobal7Report::Panel1() const { return ui_->Panel1; }
QComboBox* TF_PesquisaGlobal7Report::ComboBox1() const { return ui_->ComboBox1; }
QComboBox* TF_PesquisaGlobal7Report::ComboBox2() const { return ui_->ComboBox2; }
QLineEdit* TF_PesquisaGlobal7Report::Word_Search() const { return ui_->Word_Search; }
QRadioButton* TF_PesquisaGlobal7Report::RadioMaiuscula() const { return ui_->RadioMaiuscula; }
QRadioButton* TF_PesquisaGlobal7Report::RadioMinuscula() const { return ui_->RadioMinuscula; }
QRadioButton* TF_PesquisaGlobal7Report::RadioIdentico() const { return ui_->RadioIdentico; }
QFrame* TF_PesquisaGlobal7Report::pnlAtivo() const { return ui_->pnlAtivo; }
QCheckBox* TF_PesquisaGlobal7Report::chkAtivos() const { return ui_->chkAtivos; }
QCheckBox* TF_PesquisaGlobal7Report::chkInativos() const { return ui_->chkInativos; }
QFrame* TF_PesquisaGlobal7Report::pnlMultiplasSelecao() const { return ui_->pnlMultiplasSelecao; }
r01::ui::SpeedButton* TF_PesquisaGlobal7Report::b_SelecionarTodos() const { return ui_->b_SelecionarTodos; }
r01::ui::SpeedButton* TF_PesquisaGlobal7Report::b_DesmarcarTodos() const { return ui_->b_DesmarcarTodos; }
r01::ui::SpeedButton* TF_PesquisaGlobal7Report::b_InverterSelecao() const { return ui_->b_InverterSelecao; }
TDataGrid* TF_PesquisaGlobal7Report::cxGrid1() const { return ui_->cxGrid1; }
QMenu* TF_PesquisaGlobal7Report::PopupMenu1() const { return ui_->PopupMenu1; }
QMenu* TF_PesquisaGlobal7Report::PopupMenu2() const { return ui_->PopupMenu2; }

QString TF_PesquisaGlobal7Report::Predicado(const QString& operador, const QString& valor) const {
  return TLookupFilter::Predicado(operador, valor);
}

void TF_PesquisaGlobal7Report::InicializarParametros() { parametrosPesquisa = TParametrosPesquisa{}; }

void TF_PesquisaGlobal7Report::MontarSQL() {
  cdsMain.Close();
  statement_ = TLookupStatement(QStringLiteral("SELECT T.*  FROM ("), parametrosPesquisa.Sql, QStringLiteral(") T "));
  openMain();
}

void TF_PesquisaGlobal7Report::openMain() {
  query.SetSQL(statement_.Lines());
  cdsMain.Close();
  cdsMain.Open();
}

std::optional<QStringList> TF_PesquisaGlobal7Report::Open() {
  std::optional<QStringList> picked;
  const LookupCallEnd callEnd(cdsMain, query);
  try {
    query.SetConnection(&r01::session::ModuleConnection(QStringLiteral("Lookup")));
    TParametrosPesquisa& p = parametrosPesquisa;
    TDataGrid* grid = ui_->cxGrid1;
    r01::framework::TDataGridModel* model = grid->GridModel();
    const bool multi = p.utilizaMultiplasSelecao;

    // 1.-3. the tick panel and column, the active filter
    ui_->pnlMultiplasSelecao->setVisible(multi);
    grid->setColumnHidden(grdColunSelecionado, !multi);
    if (p.nomeCampoAtivo.isEmpty() && p.Sql.toUpper().contains(u"ATIVO")) p.nomeCampoAtivo = QStringLiteral("ATIVO");
    ui_->pnlAtivo->setVisible(!p.nomeCampoAtivo.isEmpty());
    model->BindColumn(grdAtivo, p.nomeCampoAtivo);

    // 4.-5. the unfiltered rows, the search panel
    MontarSQL();
    ui_->B_Localiza->setVisible(true);
    ui_->Panel1->setVisible(true);
    ui_->Pesquisar1->setEnabled(true);

    // 6. the column list and the grid's bindings, by position
    QComboBox* columns = ui_->ComboBox1;
    columns->clear();
    int activePosition = -1;
    int tickPosition = -1;
    for (int i = 0; i < cdsMain.FieldCount(); ++i) {
      const QString name = cdsMain.Fields(i).FieldName();
      columns->addItem(name);
      if (name.toUpper() == p.nomeCampoAtivo) activePosition = i;
      if (multi) {
        if (name.toUpper() == u"SEL") tickPosition = i;
        model->BindColumn(i, name);
      } else {
        model->BindColumn(i + 1, name);
      }
    }
    // 7.-10. the active flag out of the list; visible columns and their widths
    if (activePosition >= 0) {
      columns->removeItem(activePosition);
      if (tickPosition > activePosition) --tickPosition;
    }
    layOutColumns(columns->count(), multi);
    // 11.-12. the tick column out of the list; the preselections
    if (tickPosition >= 0) columns->removeItem(tickPosition);
    columns->setCurrentIndex(entryIndex(p.DefaultField, columns->count()));
    ui_->ComboBox2->setCurrentIndex(entryIndex(p.DefaultOperator, ui_->ComboBox2->count()));

    // 13. show
    Tag = 1;
    if (exec() != QDialog::Accepted) return std::nullopt;  // FormCloseQuery reset the parameters

    // 14. the picked values
    picked.emplace();
    if (multi) {
      cdsMain.First();
      if (cdsMain.RecordCount() == 1) {
        picked->append(cdsMain.Fields(ResultField + 1).AsString());
      } else {
        for (; !cdsMain.Eof(); cdsMain.Next())
          if (cdsMain.FieldByName(QStringLiteral("SEL")).AsInteger() == 1)
            picked->append(cdsMain.Fields(ResultField + 1).AsString());
      }
    } else {
      picked->append(cdsMain.Fields(ResultField).AsString());
    }
    InicializarParametros();
    return picked;
  } catch (...) {
    // The dialog's guard: any failure resets the parameters, silently.
    InicializarParametros();
    return picked;
  }
}

void TF_PesquisaGlobal7Report::layOutColumns(int shownEntries, bool multi) {
  TDataGrid* grid = ui_->cxGrid1;
  QHeaderView* header = grid->horizontalHeader();
  r01::framework::TDataGridModel* model = grid->GridModel();
  const int lastShown = std::min(multi ? shownEntries - 1 : shownEntries, grdAtivo - 1);
  for (int c = 1; c < grdAtivo; ++c) grid->setColumnHidden(c, c > lastShown);
  grid->setColumnHidden(grdAtivo, true);
  if (multi) model->SetColumnTitle(grdColunSelecionado, QString(""));

  header->setSectionResizeMode(grdColunSelecionado, QHeaderView::Fixed);
  grid->setColumnWidth(grdColunSelecionado, kCheckColumnWidth);
  const bool stretch = shownEntries <= 3;
  for (int c = 1; c < GridColumns; ++c)
    header->setSectionResizeMode(c,
                                 stretch && !grid->isColumnHidden(c) ? QHeaderView::Stretch : QHeaderView::Interactive);
  if (!stretch) {
    for (int c = 1; c < GridColumns; ++c)
      if (!grid->isColumnHidden(c)) grid->resizeColumnToContents(c);
    if (grid->columnWidth(1) < kFirstDataColumnMinWidth) grid->setColumnWidth(1, kFirstDataColumnMinWidth);
  }
  grid->ShowCurrentRecord();
}

bool TF_PesquisaGlobal7Report::activeFilterShown() const { return !ui_->pnlAtivo->isHidden(); }

CaseOption TF_PesquisaGlobal7Report::caseOption() const {
  if (ui_->RadioMaiuscula->isChecked()) return CaseOption::Upper;
  if (ui_->RadioMinuscula->isChecked()) return CaseOption::Lower;
  return CaseOption::AsTyped;
}

void TF_PesquisaGlobal7Report::FormCreate(QObject* /*Sender*/) { InicializarParametros(); }

void TF_PesquisaGlobal7Report::FormShow(QObject* /*Sender*/) {
  vAtualizandoCheck = false;
  ui_->chkAtivos->setChecked(true);
  ui_->chkInativos->setChecked(false);
  if (Tag == 1) {
    ui_->Word_Search->setFocus();
    ui_->Word_Search->selectAll();
  } else {
    ui_->cxGrid1->setFocus();
  }
  // The first search shows the list; it never ends the dialog.
  const FlagScope showing(showing_);
  B_LocalizaClick(this);
}

void TF_PesquisaGlobal7Report::FormCloseQuery(QObject* /*Sender*/, bool& CanClose) {
  if (ending_ != QDialog::Accepted) InicializarParametros();
  CanClose = true;
}

void TF_PesquisaGlobal7Report::B_OKClick(QObject* /*Sender*/) { done(QDialog::Accepted); }

void TF_PesquisaGlobal7Report::B_CancelaClick(QObject* /*Sender*/) { done(QDialog::Rejected); }

void TF_PesquisaGlobal7Report::OK1Click(QObject* /*Sender*/) { ui_->B_OK->Click(); }

void TF_PesquisaGlobal7Report::Cancela1Click(QObject* /*Sender*/) { ui_->B_Cancela->Click(); }

void TF_PesquisaGlobal7Report::Pesquisar1Click(QObject* /*Sender*/) { ui_->B_Localiza->Click(); }

void TF_PesquisaGlobal7Report::Localizar1Click(QObject* /*Sender*/) {
  ui_->B_Localiza->Click();
  ui_->cxGrid1->setFocus();
}

void TF_PesquisaGlobal7Report::Word_SearchKeyDown(QObject* /*Sender*/, int& Key, Qt::KeyboardModifiers /*Shift*/) {
  if (Key == Qt::Key_Return || Key == Qt::Key_Enter) ui_->B_Localiza->Click();
}

void TF_PesquisaGlobal7Report::Word_SearchChange(QObject* /*Sender*/) {
  ui_->B_Localiza->setEnabled(!ui_->Word_Search->text().isEmpty());
}

void TF_PesquisaGlobal7Report::B_LocalizaClick(QObject* /*Sender*/) {
  const bool activeFilter = activeFilterShown();
  if (activeFilter && !ui_->chkAtivos->isChecked() && !ui_->chkInativos->isChecked()) {
    r01::ui::MessageBoxes::Information(SituacaoMessage(), this);
    return;
  }
  MontarSQL();
  {
    const r01::ui::HourglassCursor hourglass;
    statement_.SetFilter(TLookupFilter::FilterLine(caseOption(), ui_->ComboBox1->currentText(),
                                                   ui_->ComboBox2->currentText(), ui_->Word_Search->text()));
    if (activeFilter) {
      const QString& name = parametrosPesquisa.nomeCampoAtivo;
      const bool ativos = ui_->chkAtivos->isChecked();
      const bool inativos = ui_->chkInativos->isChecked();
      QString line;
      if (ativos && !inativos)
        line = QStringLiteral(" AND ") + name + QStringLiteral(" = 1 ");
      else if (inativos && !ativos)
        line = QStringLiteral(" AND ") + name + QStringLiteral(" = 0 ");
      statement_.SetTail({line});
    }
    openMain();
  }
  int count = 0;
  if (!vAtualizandoCheck && !cdsMain.IsEmpty()) {
    for (cdsMain.First(); !cdsMain.Eof(); cdsMain.Next()) {
      if (++count == 2) {
        cdsMain.First();
        throw r01::ui::EAbort();
      }
    }
  }
  if (count == 1) ui_->B_OK->Click();
}

void TF_PesquisaGlobal7Report::searchFromCheck(QObject* sender) {
  const FlagScope updating(vAtualizandoCheck);
  B_LocalizaClick(sender);
}

void TF_PesquisaGlobal7Report::chkAtivosClick(QObject* Sender) { searchFromCheck(Sender); }

void TF_PesquisaGlobal7Report::chkInativosClick(QObject* Sender) { searchFromCheck(Sender); }

void TF_PesquisaGlobal7Report::cxGrid1DBTableView1DblClick(QObject* /*Sender*/) {
  if (!cdsMain.Active() || cdsMain.IsEmpty()) return;
  if (parametrosPesquisa.utilizaMultiplasSelecao) {
    r01::data::Field& sel = cdsMain.FieldByName(QStringLiteral("SEL"));
    cdsMain.Edit();
    sel.SetAsInteger(1);
    cdsMain.Post();
  }
  ui_->B_OK->Click();
}

void TF_PesquisaGlobal7Report::tickRows(Tick tick) {
  if (!cdsMain.Active() || cdsMain.IsEmpty()) return;
  const r01::data::Bookmark current = cdsMain.GetBookmark();
  // The grid shows the rows in the row set's order.
  for (cdsMain.First(); !cdsMain.Eof(); cdsMain.Next()) {
    if (!cdsMain.Active()) cdsMain.Open();
    r01::data::Field& sel = cdsMain.FieldByName(QStringLiteral("SEL"));
    qint64 value = tick == Tick::All ? 1 : 0;
    if (tick == Tick::Invert) value = sel.AsInteger() == 0 ? 1 : 0;
    cdsMain.Edit();
    sel.SetAsInteger(value);
    cdsMain.Post();
  }
  cdsMain.GotoBookmark(current);
}

void TF_PesquisaGlobal7Report::b_SelecionarTodosClick(QObject* /*Sender*/) { tickRows(Tick::All); }

void TF_PesquisaGlobal7Report::b_DesmarcarTodosClick(QObject* /*Sender*/) { tickRows(Tick::None); }

void TF_PesquisaGlobal7Report::b_InverterSelecaoClick(QObject* /*Sender*/) { tickRows(Tick::Invert); }

CellColours TF_PesquisaGlobal7Report::cxGrid1DBTableView1CustomDrawCell(const QModelIndex& index, bool selected) {
  if (selected) return CellColours{Qt::white, kSelectedBackground};
  const r01::framework::TDataGridModel* model = ui_->cxGrid1->GridModel();
  const bool noFlag = model->ColumnFieldIndex(grdAtivo) < 0;
  const bool active = noFlag || model->CellText(index.row(), grdAtivo) == u"1";
  return CellColours{active ? QColor(Qt::black) : QColor(Qt::red), std::nullopt};
}

void TF_PesquisaGlobal7Report::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (!event->spontaneous()) r01::ui::Dispatcher::Run([this] { FormShow(this); });
}

void TF_PesquisaGlobal7Report::done(int result) {
  if (showing_) return;  // the first search's accept does not end the dialog
  ending_ = result;
  bool canClose = true;
  r01::ui::Dispatcher::Run([&] { FormCloseQuery(this, canClose); });
  if (canClose) QDialog::done(result);
}

bool TF_PesquisaGlobal7Report::eventFilter(QObject* watched, QEvent* event) {
  if (watched == ui_->Word_Search && event->type() == QEvent::KeyPress) {
    const auto& press = static_cast<const QKeyEvent&>(*event);
    int key = press.key();
    r01::ui::Dispatcher::Run([&] { Word_SearchKeyDown(ui_->Word_Search, key, press.modifiers()); });
    if (key == 0) return true;
  }
  return QDialog::eventFilter(watched, event);
}

}  // namespace r01::lookup
