/*
 * Lists a caller's rows with an optional tick column and an active/inactive filter, and returns
 * the chosen values as texts. Open reads parametrosPesquisa, binds the statement's fields to the
 * grid by position and shows the dialog; FormShow then runs the first search through
 * B_LocalizaClick, the same path later searches take. Two flags steer that path: showing_ keeps
 * the first search from ending the dialog, and vAtualizandoCheck keeps a check box search from
 * accepting a lone row. The parameters last for one call, so a caller fills them before each Open.
 */
#include "lookup/PesquisaGlobal7Report.h"

#include "ui_PesquisaGlobal7Report.h"

#include "framework/DataGrid.h"
#include "lookup/LookupCallEnd_p.h"
#include "platform/ui/Dispatcher.h"
#include "platform/ui/MessageBoxes.h"
#include "platform/ui/SpeedButton.h"
#include "session/GlobalLibrary.h"

#include <QApplication>
#include <QHeaderView>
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
  // Clears the flag rather than restoring its earlier value, so scopes on the same flag must not
  // be nested: the inner one would end it for both.
  ~FlagScope() { flag_ = false; }
  FlagScope(const FlagScope&) = delete;
  FlagScope& operator=(const FlagScope&) = delete;

 private:
  bool& flag_;
};

// A tick-button glyph: the style's own check box in the given state.
QIcon tickIcon(QStyle::StateFlag state) {
  QPixmap pixmap(16, 16);
  // A new QPixmap has undefined content; without the fill, stray pixels could show around the box.
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  QStyleOptionButton option;
  option.rect = QRect(1, 1, 14, 14);
  option.state = QStyle::State_Enabled | state;
  QApplication::style()->drawPrimitive(QStyle::PE_IndicatorCheckBox, &option, &painter);
  return QIcon(pixmap);
}

}  // namespace

const QString& TF_PesquisaGlobal7Report::SituacaoMessage() {
  static const QString text = QStringLiteral("Informe uma das situações, \"Ativo\" ou \"Inativo\" !");
  return text;
}

TF_PesquisaGlobal7Report::TF_PesquisaGlobal7Report(QObject* owner)
    : TLookupDialog(owner), ui_(std::make_unique<Ui::F_PesquisaGlobal7Report>()) {
  ApplyForm([this](QDialog* dialog) {
    ui_->setupUi(dialog);
    return FormControls{ui_->FormLayout,     ui_->Panel1,         ui_->ComboBox1,     ui_->ComboBox2, ui_->Word_Search,
                        ui_->RadioMaiuscula, ui_->RadioMinuscula, ui_->RadioIdentico, ui_->cxGrid1};
  });

  TDataGrid* grid = ui_->cxGrid1;
  r01::framework::TDataGridModel* model = grid->GridModel();
  model->SetFixedColumns(GridColumns);
  // Ticked and unticked are the texts 1 and 0, matching the integers that Open and tickRows use in
  // SEL.
  model->SetCheckColumn(grdColunSelecionado, QStringLiteral("1"), QStringLiteral("0"));
  // Hidden, yet Open still binds it: cxGrid1DBTableView1CustomDrawCell reads the active flag from
  // this column.
  grid->setColumnHidden(grdAtivo, true);
  cellDrawing_ = new TCellDrawDelegate(grid);
  cellDrawing_->OnCustomDrawCell = [this](const QModelIndex& index, bool selected) {
    return cxGrid1DBTableView1CustomDrawCell(index, selected);
  };
  grid->setItemDelegate(cellDrawing_);

  ui_->b_SelecionarTodos->setIcon(tickIcon(QStyle::State_On));
  ui_->b_DesmarcarTodos->setIcon(tickIcon(QStyle::State_Off));
  ui_->b_InverterSelecao->setIcon(tickIcon(QStyle::State_NoChange));

  ui_->b_SelecionarTodos->OnClick = [this](QObject* sender) { b_SelecionarTodosClick(sender); };
  ui_->b_DesmarcarTodos->OnClick = [this](QObject* sender) { b_DesmarcarTodosClick(sender); };
  ui_->b_InverterSelecao->OnClick = [this](QObject* sender) { b_InverterSelecaoClick(sender); };
  grid->OnDblClick = [this](QObject* sender) { cxGrid1DBTableView1DblClick(sender); };
  // Connected to clicked, which setChecked() does not emit, so FormShow can set both boxes without
  // starting a search for each.
  r01::ui::Dispatcher::Connect(ui_->chkAtivos, &QCheckBox::clicked, this, [this] { chkAtivosClick(ui_->chkAtivos); });
  r01::ui::Dispatcher::Connect(ui_->chkInativos, &QCheckBox::clicked, this,
                               [this] { chkInativosClick(ui_->chkInativos); });

  FormCreate(this);
}

TF_PesquisaGlobal7Report::~TF_PesquisaGlobal7Report() = default;

QFrame* TF_PesquisaGlobal7Report::pnlAtivo() const { return ui_->pnlAtivo; }
QCheckBox* TF_PesquisaGlobal7Report::chkAtivos() const { return ui_->chkAtivos; }
QCheckBox* TF_PesquisaGlobal7Report::chkInativos() const { return ui_->chkInativos; }
QFrame* TF_PesquisaGlobal7Report::pnlMultiplasSelecao() const { return ui_->pnlMultiplasSelecao; }
r01::ui::SpeedButton* TF_PesquisaGlobal7Report::b_SelecionarTodos() const { return ui_->b_SelecionarTodos; }
r01::ui::SpeedButton* TF_PesquisaGlobal7Report::b_DesmarcarTodos() const { return ui_->b_DesmarcarTodos; }
r01::ui::SpeedButton* TF_PesquisaGlobal7Report::b_InverterSelecao() const { return ui_->b_InverterSelecao; }
TDataGrid* TF_PesquisaGlobal7Report::cxGrid1() const { return ui_->cxGrid1; }

void TF_PesquisaGlobal7Report::InicializarParametros() { parametrosPesquisa = TParametrosPesquisa{}; }

void TF_PesquisaGlobal7Report::MontarSQL() {
  cdsMain.Close();
  // The new statement has both slots empty, so this drops the filter and tail of the last search
  // and runs the caller's SELECT unfiltered.
  statement_ = TLookupStatement(QStringLiteral("SELECT T.*  FROM ("), parametrosPesquisa.Sql, QStringLiteral(") T "));
  RunStatement();
}

std::optional<QStringList> TF_PesquisaGlobal7Report::Open() {
  std::optional<QStringList> picked;
  // Stands outside the try block, so it ends the call after the catch branch as well.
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
    // A name given by the caller wins; otherwise a plain text test on the statement, in any letter
    // case, decides.
    if (p.nomeCampoAtivo.isEmpty() && p.Sql.toUpper().contains(u"ATIVO")) p.nomeCampoAtivo = QStringLiteral("ATIVO");
    ui_->pnlAtivo->setVisible(!p.nomeCampoAtivo.isEmpty());
    model->BindColumn(grdAtivo, p.nomeCampoAtivo);

    // 4.-5. the unfiltered rows, the search panel
    MontarSQL();
    ShowSearchPanel(true);

    // 6. the column list and the grid's bindings, by position
    QComboBox* columns = ComboBox1();
    ListFields();
    int activePosition = -1;
    int tickPosition = -1;
    for (int i = 0; i < cdsMain.FieldCount(); ++i) {
      const QString name = cdsMain.Fields(i).FieldName();
      // Only the field's side is put in capitals, so nomeCampoAtivo has to come in capitals to
      // match.
      if (name.toUpper() == p.nomeCampoAtivo) activePosition = i;
      if (multi) {
        if (name.toUpper() == u"SEL") tickPosition = i;
        model->BindColumn(i, name);
      } else {
        // Without ticks the first grid column is the hidden tick column, so field 0 goes to column
        // 1. With ticks field 0 is SEL itself and both positions agree.
        model->BindColumn(i + 1, name);
      }
    }
    // 7.-10. the active flag out of the list; visible columns and their widths
    if (activePosition >= 0) {
      columns->removeItem(activePosition);
      // Removing the flag moves later entries up by one: with the flag at 0 and SEL at 1, SEL is
      // now at 0.
      if (tickPosition > activePosition) --tickPosition;
    }
    // Called between the two removals, so the count still includes SEL but no longer the flag,
    // which is what layOutColumns expects.
    layOutColumns(columns->count(), multi);
    // 11.-12. the tick column out of the list; the preselections
    if (tickPosition >= 0) columns->removeItem(tickPosition);
    // Counted after both removals: for SEL, CODIGO, NOME, ATIVO the list holds CODIGO and NOME,
    // and DefaultField 2 picks index 1, NOME.
    columns->setCurrentIndex(EntryIndex(p.DefaultField.toInteger(), columns->count()));
    ComboBox2()->setCurrentIndex(EntryIndex(p.DefaultOperator.toInteger(), ComboBox2()->count()));

    // 13. show
    Tag = 1;
    if (exec() != QDialog::Accepted) return std::nullopt;  // FormCloseQuery reset the parameters

    // 14. the picked values
    picked.emplace();
    if (multi) {
      cdsMain.First();
      // A lone row counts as picked even when it is not ticked, since a search may have accepted
      // it by itself. With several rows and no tick the result is an empty list, not std::nullopt.
      if (cdsMain.RecordCount() == 1) {
        // SEL takes position 0, so the result column lies one further on than without ticks:
        // ResultField 0 reads Fields(1) here and Fields(0) in the other branch.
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
    // A failure before picked.emplace() looks like a cancel to the caller; a later one returns the
    // values gathered so far.
    return picked;
  }
}

void TF_PesquisaGlobal7Report::layOutColumns(int shownEntries, bool multi) {
  TDataGrid* grid = ui_->cxGrid1;
  QHeaderView* header = grid->horizontalHeader();
  r01::framework::TDataGridModel* model = grid->GridModel();
  // With ticks shownEntries includes SEL: SEL, CODIGO, NOME counts 3 and shows data columns 1 and
  // 2. Without ticks CODIGO, NOME counts 2 and shows the same two. The cap keeps the data columns
  // short of grdAtivo.
  const int lastShown = std::min(multi ? shownEntries - 1 : shownEntries, grdAtivo - 1);
  // Sets both states, because the grid is reused and the call before may have shown more or fewer
  // columns.
  for (int c = 1; c < grdAtivo; ++c) grid->setColumnHidden(c, c > lastShown);
  grid->setColumnHidden(grdAtivo, true);
  if (multi) model->SetColumnTitle(grdColunSelecionado, QString(""));

  header->setSectionResizeMode(grdColunSelecionado, QHeaderView::Fixed);
  grid->setColumnWidth(grdColunSelecionado, kCheckColumnWidth);
  // Up to three entries share the grid's width; SEL is one of them, so with ticks that means two
  // data columns at most.
  const bool stretch = shownEntries <= 3;
  for (int c = 1; c < GridColumns; ++c)
    header->setSectionResizeMode(c,
                                 stretch && !grid->isColumnHidden(c) ? QHeaderView::Stretch : QHeaderView::Interactive);
  if (!stretch) {
    for (int c = 1; c < GridColumns; ++c)
      if (!grid->isColumnHidden(c)) grid->resizeColumnToContents(c);
    // Only the first data column has a least width; the others keep the width of their contents.
    if (grid->columnWidth(1) < kFirstDataColumnMinWidth) grid->setColumnWidth(1, kFirstDataColumnMinWidth);
  }
  grid->ShowCurrentRecord();
}

// isHidden() reports the panel's own state, while isVisible() would also be false whenever the
// dialog itself is not on screen.
bool TF_PesquisaGlobal7Report::activeFilterShown() const { return !ui_->pnlAtivo->isHidden(); }

// The line starts with AND because it continues the WHERE line above it; the ordering marker
// between them is only a comment to the database. With ATIVO and just chkAtivos ticked it is " AND
// ATIVO = 1 ". Both boxes ticked give an empty text and so no restriction; neither ticked is
// turned away earlier by B_LocalizaClick.
QString TF_PesquisaGlobal7Report::activeFilterLine() const {
  const QString& name = parametrosPesquisa.nomeCampoAtivo;
  const bool ativos = ui_->chkAtivos->isChecked();
  const bool inativos = ui_->chkInativos->isChecked();
  if (ativos && !inativos) return QStringLiteral(" AND ") + name + QStringLiteral(" = 1 ");
  if (inativos && !ativos) return QStringLiteral(" AND ") + name + QStringLiteral(" = 0 ");
  return QString();
}

void TF_PesquisaGlobal7Report::FormCreate(QObject* /*Sender*/) { InicializarParametros(); }

void TF_PesquisaGlobal7Report::FormShow(QObject* Sender) {
  vAtualizandoCheck = false;
  // Each showing starts with the active rows only. The boxes are set before the search below,
  // which reads them.
  ui_->chkAtivos->setChecked(true);
  ui_->chkInativos->setChecked(false);
  TLookupDialog::FormShow(Sender);
  // The first search shows the list; it never ends the dialog.
  const FlagScope showing(showing_);
  B_LocalizaClick(this);
}

void TF_PesquisaGlobal7Report::FormCloseQuery(QObject* /*Sender*/, bool& CanClose) {
  // After an accept the reset is left to Open, which does it once the picked values are read.
  // Relies on done() having stored ending_ first.
  if (ending_ != QDialog::Accepted) InicializarParametros();
  CanClose = true;
}

void TF_PesquisaGlobal7Report::B_LocalizaClick(QObject* /*Sender*/) {
  const bool activeFilter = activeFilterShown();
  // Returns before MontarSQL, so the rows listed so far stay as they are.
  if (activeFilter && !ui_->chkAtivos->isChecked() && !ui_->chkInativos->isChecked()) {
    r01::ui::MessageBoxes::Information(SituacaoMessage(), this);
    return;
  }
  MontarSQL();
  RunSearch([&] {
    if (activeFilter) statement_.SetTail({activeFilterLine()});
  });
  // After a click on a check box a lone row just stays in the list, so changing the filter does
  // not close the dialog.
  if (!vAtualizandoCheck) AcceptSingleRow();
}

void TF_PesquisaGlobal7Report::searchFromCheck(QObject* sender) {
  // Cleared even if the search throws; otherwise later searches would stop accepting a lone row.
  const FlagScope updating(vAtualizandoCheck);
  B_LocalizaClick(sender);
}

void TF_PesquisaGlobal7Report::chkAtivosClick(QObject* Sender) { searchFromCheck(Sender); }

void TF_PesquisaGlobal7Report::chkInativosClick(QObject* Sender) { searchFromCheck(Sender); }

void TF_PesquisaGlobal7Report::cxGrid1DBTableView1DblClick(QObject* /*Sender*/) {
  if (!cdsMain.Active() || cdsMain.IsEmpty()) return;
  // Open returns ticked rows, so the clicked row is ticked and posted before B_OK ends the dialog.
  // Rows ticked earlier are returned along with it.
  if (parametrosPesquisa.utilizaMultiplasSelecao) {
    r01::data::Field& sel = cdsMain.FieldByName(QStringLiteral("SEL"));
    cdsMain.Edit();
    sel.SetAsInteger(1);
    cdsMain.Post();
  }
  B_OK()->Click();
}

void TF_PesquisaGlobal7Report::tickRows(Tick tick) {
  if (!cdsMain.Active() || cdsMain.IsEmpty()) return;
  // The loop moves the current row to the end, so its place is kept here and restored afterwards.
  const r01::data::Bookmark current = cdsMain.GetBookmark();
  // The grid shows the rows in the row set's order.
  for (cdsMain.First(); !cdsMain.Eof(); cdsMain.Next()) {
    if (!cdsMain.Active()) cdsMain.Open();
    r01::data::Field& sel = cdsMain.FieldByName(QStringLiteral("SEL"));
    qint64 value = tick == Tick::All ? 1 : 0;
    // Inverting turns 0 into 1 and any other number into 0.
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

// Selection colours win over the flag. Otherwise a row is black when no flag column is bound or
// its flag reads exactly "1", and red for any other text, an empty one included; the background is
// then left unset.
CellColours TF_PesquisaGlobal7Report::cxGrid1DBTableView1CustomDrawCell(const QModelIndex& index, bool selected) {
  if (selected) return CellColours{Qt::white, kSelectedBackground};
  const r01::framework::TDataGridModel* model = ui_->cxGrid1->GridModel();
  const bool noFlag = model->ColumnFieldIndex(grdAtivo) < 0;
  const bool active = noFlag || model->CellText(index.row(), grdAtivo) == u"1";
  return CellColours{active ? QColor(Qt::black) : QColor(Qt::red), std::nullopt};
}

void TF_PesquisaGlobal7Report::done(int result) {
  if (showing_) return;  // the first search's accept does not end the dialog
  // Stored before FormCloseQuery runs, which reads it to tell an accept from a cancel. QDialog's
  // accept() and reject() both end in done(), so both pass through here.
  ending_ = result;
  bool canClose = true;
  r01::ui::Dispatcher::Run([&] { FormCloseQuery(this, canClose); });
  if (canClose) TLookupDialog::done(result);
}

}  // namespace r01::lookup
