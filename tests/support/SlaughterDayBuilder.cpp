/*
 * Turns each call into insert statements run on the given connection, with values rendered as SQL
 * literals by Num and Str. Lots, receipts, permits and animals take their ids from one shared
 * counter and return them, and the caller passes those ids on to link the rows: order, then lot
 * and receipt, then allocation and permit, then animals. Catalogue rows use ids chosen by the
 * caller instead. AddAnimalLot runs that whole chain in one call.
 */
#include "tests/support/SlaughterDayBuilder.h"

#include "platform/data/Connection.h"

namespace r01::testing {

namespace {

// An SQL literal: a number or null.
QString Num(SlaughterDayBuilder::Opt v) { return v ? QString::number(*v) : QStringLiteral("null"); }
// An SQL literal: a quoted text (quotes doubled) or null.
QString Str(const QString& s) {
  // Null and empty differ: a null QString becomes null, an empty one becomes ''. A name such as
  // D'Oeste becomes 'D''Oeste'.
  return s.isNull() ? QStringLiteral("null") : "'" + QString(s).replace("'", "''") + "'";
}

}  // namespace

// The connection must outlive the builder, which holds a reference to it.
SlaughterDayBuilder::SlaughterDayBuilder(r01::data::Connection& connection, QDate day)
    : connection_(connection), day_(day) {}

void SlaughterDayBuilder::Sql(const QString& statement) { connection_.ExecSQL(statement); }

// The fixed ids here are what the defaults elsewhere point at: AddOrder uses kCompany, kLine,
// kFarm and kBuyer, AddLot uses kUE, and Allocate picks species 1 or 2. They stay below 1001,
// where the counter starts, so they cannot meet a generated id.
void SlaughterDayBuilder::StandardCatalogue() {
  AddCompany(kCompany, "Frigorífico Um", "1234", "Campo Grande", "MS");
  AllowCompany("OPERADOR", kCompany);
  AddLine(kLine, kCompany, "Abate Bovinos", "1234", "Unidade Campo Grande");
  AddCity(1, "Campo Grande", "MS");
  AddPostalCode("79000000", 1);
  AddFarm(kFarm, "Fazenda Boa Vista", "79000000");
  AddEntity(kBuyer, "COMPRADOR");
  AddSpecies(1, "M");
  AddSpecies(2, "F");
  // This row names CHN before CHN's own row exists, so a foreign key on that column checked at
  // once would reject it.
  AddDestination(kUE, "UE", "UNIÃO EUROPEIA", 1, "R", kCHN);
  AddDestination(kCHN, "CHN", "CHINA", 2, "R");
  AddReason(1, "FRATURA", "FR", 1);
}

// Values must already be SQL literals, from Num or Str, and match columns in number and order;
// neither is checked here. The single arg call with three texts replaces the markers in one pass,
// so a "%1" inside a value stays as it is.
void SlaughterDayBuilder::Insert(const QString& table, const QStringList& columns, const QStringList& values) {
  Sql(QStringLiteral("insert into %1 (%2) values (%3)").arg(table, columns.join(", "), values.join(", ")));
}

void SlaughterDayBuilder::AddCompany(int code, const QString& name, const QString& sif, const QString& city,
                                     const QString& uf) {
  Insert("NORVA_FIS.EMPRESA", {"CODIGO_EMPRESA", "RAZAO_SOCIAL", "SIF", "CIDADE", "UF"},
         {Num(code), Str(name), Str(sif), Str(city), Str(uf)});
}

void SlaughterDayBuilder::AllowCompany(const QString& user, int company) {
  Insert("NORVA.USUARIO_EMPRESA", {"USUARIO", "CODIGO_EMPRESA"}, {Str(user), Num(company)});
}

void SlaughterDayBuilder::AddCompanySettings(int company, Opt emissionDate) {
  Insert("NORVA_PEC.PARAMETROS", {"CODIGO_EMPRESA", "DATA_EMISSAO_RELATORIO"}, {Num(company), Num(emissionDate)});
}

void SlaughterDayBuilder::AddLine(int id, int company, const QString& name, const QString& sif, const QString& place,
                                  int active, const QString& process) {
  // The columns do not follow the parameter order: active and process come before sif and place.
  Insert("NORVA_PCP.LINHA_PRODUCAO",
         {"ID_LINHA_PRODUCAO", "CODIGO_EMPRESA", "DESCRICAO", "ATIVA", "TIPO_PROCESSO", "SIF", "LOCAL_PRODUCAO"},
         {Num(id), Num(company), Str(name), Num(active), Str(process), Str(sif), Str(place)});
}

void SlaughterDayBuilder::AddCity(qint64 id, const QString& name, const QString& uf) {
  Insert("NORVA_FIN.CIDADE", {"ID_CIDADE", "DESCRICAO", "UF"}, {Num(id), Str(name), Str(uf)});
}

void SlaughterDayBuilder::AddPostalCode(const QString& cep, qint64 city) {
  Insert("NORVA_FIN.CEP", {"CEP", "CODIGO_CIDADE"}, {Str(cep), Num(city)});
}

void SlaughterDayBuilder::AddFarm(qint64 id, const QString& name, const QString& cep) {
  Insert("NORVA_PEC.PROPRIEDADE_RURAL", {"ID_PROPRIEDADE_RURAL", "DESCRICAO", "CEP"}, {Num(id), Str(name), Str(cep)});
}

void SlaughterDayBuilder::AddEntity(qint64 id, const QString& name) {
  Insert("NORVA_VEN.ENTIDADE", {"ID_ENTIDADE", "NOME"}, {Num(id), Str(name)});
}

void SlaughterDayBuilder::AddSpecies(qint64 id, const QString& sex) {
  Insert("NORVA_PEC.ESPECIE_GADO", {"ID_ESPECIE_GADO", "SEXO"}, {Num(id), Str(sex)});
}

void SlaughterDayBuilder::AddDestination(qint64 id, const QString& code, const QString& name, Opt priority,
                                         const QString& classification, Opt disqualifiedTo) {
  Insert("NORVA_PEC.DESTINO_ABATE",
         {"ID_DESTINO_ABATE", "SIGLA", "DESCRICAO", "PRIORIDADE", "CLASSIFICACAO_RASTREABILIDADE",
          "ID_DESTINO_DESCLASSIFICADO"},
         {Num(id), Str(code), Str(name), Num(priority), Str(classification), Num(disqualifiedTo)});
}

void SlaughterDayBuilder::AddReason(int code, const QString& name, const QString& sigla, int visible) {
  Insert("NORVA_PEC.MOTIVO_DESCLASSIFICACAO", {"CODIGO", "DESCRICAO", "SIGLA", "VISIB_CURRAL"},
         {Num(code), Str(name), Str(sigla), Num(visible)});
}

void SlaughterDayBuilder::AddSanitaryReason(int code, const QString& name) {
  Insert("NORVA_PEC.MOTIVO_ABATE_SANITARIO", {"ID_MOTIVO_ABATE_SANITARIO", "DESCRICAO"}, {Num(code), Str(name)});
}

// The farm is fixed to kFarm; a test that needs cattle from another farm names it in AddReceipt.
// The buyer is stored in ID_ENTIDADE_ACESSOR and the owner in ID_ENTIDADE_PROPRIETARIO, which
// stays null by default.
qint64 SlaughterDayBuilder::AddOrder(Opt owner, Opt buyer, int line, int company) {
  const qint64 id = NewId();
  Insert("NORVA_PEC.ORDEM_COMPRA_GADO",
         {"ID_ORDEM_COMPRA_GADO", "ID_LINHA_PRODUCAO", "CODIGO_EMPRESA", "ID_ENTIDADE_ACESSOR",
          "ID_ENTIDADE_PROPRIETARIO", "ID_PROPRIEDADE_RURAL"},
         {Num(id), Num(line), Num(company), Num(buyer), Num(owner), Num(kFarm)});
  return id;
}

qint64 SlaughterDayBuilder::AddLot(int sequence, qint64 order, Opt destination, QDate day, Opt rancher) {
  const qint64 id = NewId();
  // A default QDate is invalid and falls back to the builder's day. The date is written as text at
  // midnight, e.g. '2024-05-09 00:00:00'.
  const QString date = (day.isValid() ? day : day_).toString(Qt::ISODate) + QStringLiteral(" 00:00:00");
  Insert("NORVA_PEC.LOTE_ABATE",
         {"ID_LOTE_ABATE", "SEQUENCIA", "DATA", "ID_ORDEM_COMPRA_GADO", "ID_DESTINO_ABATE", "ID_ENTIDADE_PECUARISTA"},
         {Num(id), Num(sequence), Str(date), Num(order), Num(destination), Num(rancher)});
  return id;
}

// The arrival text is written as given, so it must already have the form of kArrival.
qint64 SlaughterDayBuilder::AddReceipt(qint64 order, const QString& arrival, qint64 farm) {
  const qint64 id = NewId();
  Insert("NORVA_PEC.RECEBIMENTO_GADO",
         {"ID_RECEBIMENTO_GADO", "ID_ORDEM_COMPRA_GADO", "ID_PROPRIEDADE_RURAL", "DATA_CHEGADA"},
         {Num(id), Num(order), Num(farm), Str(arrival)});
  return id;
}

// Uses two ids per call: the receipt item's comes first because the corral allocation refers to
// it. The item carries only the species, while the head counts go on the allocation.
void SlaughterDayBuilder::Allocate(qint64 receipt, qint64 lot, const Allocation& a) {
  const qint64 item = NewId();
  // Any sex other than 'M' is written as species 2.
  Insert("NORVA_PEC.ITEM_RECEBIMENTO_GADO", {"ID_ITEM_RECEBIMENTO_GADO", "ID_RECEBIMENTO_GADO", "ID_ESPECIE_GADO"},
         {Num(item), Num(receipt), Num(a.sex == 'M' ? 1 : 2)});
  Insert("NORVA_PEC.LOTE_ABATE_CURRAL",
         {"ID_LOTE_ABATE_CURRAL", "ID_LOTE_ABATE", "ID_ITEM_RECEBIMENTO_GADO", "SITUACAO", "QUANTIDADE",
          "QUANTIDADE_REJEITADO", "QUANTIDADE_EMERGENCIA", "QUANTIDADE_MORTO", "CURRAL"},
         {Num(NewId()), Num(lot), Num(item), Str(a.situation), Num(a.quantity), Num(a.rejected), Num(a.emergency),
          Num(a.dead), Str(a.corral)});
}

// Heads(5) writes 5 males and 0 females, since females defaults to 0; passing {} for either writes
// null. The result can be refined by chaining numbered and disqualifiedFor.
SlaughterDayBuilder::Permit SlaughterDayBuilder::Heads(Opt males, Opt females) {
  Permit p;
  p.males = males;
  p.females = females;
  return p;
}

// An empty receipt writes null, leaving the permit tied to its lot alone.
qint64 SlaughterDayBuilder::AddPermit(Opt receipt, qint64 lot, const Permit& p) {
  const qint64 id = NewId();
  Insert("NORVA_PEC.GTA",
         {"ID_GTA", "ID_RECEBIMENTO_GADO", "ID_LOTE_ABATE", "DESCLASSIFICADO", "MOTIVO_DESCLASSIFICACAO", "FAIXA1_M",
          "FAIXA1_F", "NUMERO"},
         {Num(id), Num(receipt), Num(lot), Num(p.disqualified), Str(p.reason), Num(p.males), Num(p.females),
          Num(p.number)});
  return id;
}

// The animal's own reason and its history are independent: a code in reason adds no anomaly row,
// and a code in history does not mark the animal disqualified. Each history row takes an id of its
// own after the animal's.
qint64 SlaughterDayBuilder::AddAnimal(qint64 permit, const QString& sex, int disqualified, const QString& reason,
                                      const QStringList& history) {
  const qint64 id = NewId();
  Insert("NORVA_PEC.DIA", {"ID_DIA", "ID_GTA", "SEXO", "DESCLASSIFICADO", "MOTIVO_DESCLASSIFICACAO"},
         {Num(id), Num(permit), Str(sex), Num(disqualified), Str(reason)});
  for (const QString& code : history)
    Insert("NORVA_PEC.HISTORICO_ANOMALIA_DIA", {"ID_HISTORICO_ANOMALIA_DIA", "ID_DIA", "MOTIVO_DESCLASSIFICACAO"},
           {Num(NewId()), Num(id), Str(code)});
  return id;
}

// A repeated code gives a row each time, and an empty list writes nothing. The permit's own row is
// left as it was.
void SlaughterDayBuilder::AddPermitHistory(qint64 permit, const QStringList& codes) {
  for (const QString& code : codes)
    Insert("NORVA_PEC.HISTORICO_ANOMALIA_GTA", {"ID_HISTORICO_ANOMALIA_GTA", "ID_GTA", "MOTIVO_DESCLASSIFICACAO"},
           {Num(NewId()), Num(permit), Str(code)});
}

void SlaughterDayBuilder::AddSanitarySlaughter(qint64 lot, int reason) {
  Insert("NORVA_PEC.ABATE_SANITARIO", {"ID_ABATE_SANITARIO", "ID_LOTE_ABATE", "ID_MOTIVO_ABATE_SANITARIO"},
         {Num(NewId()), Num(lot), Num(reason)});
}

void SlaughterDayBuilder::AddRegistration(qint64 lot, Opt corralDestination) {
  Insert("NORVA_PEC.REGISTRO_ABATE", {"ID_REGISTRO_ABATE", "ID_LOTE_ABATE", "PROCEDENCIA_CURRAL"},
         {Num(NewId()), Num(lot), Num(corralDestination)});
}

// On a fresh builder, sexes "MMF" with disqualified "01" gives order 1001, lot 1002 and receipt
// 1003, allocations using 1004 to 1007, permit 1008 numbered 101002, then animals 1009, 1010
// (disqualified, anomaly entry 1011) and 1012. Changing the order of the calls changes these ids.
SlaughterDayBuilder::Lot SlaughterDayBuilder::AddAnimalLot(int sequence, Opt destination, const QString& sexes,
                                                           const QString& disqualified, QDate day) {
  Lot l;
  l.order = AddOrder();
  l.lot = AddLot(sequence, l.order, destination, day);
  l.receipt = AddReceipt(l.order);
  const int males = static_cast<int>(sexes.count(u'M')), females = static_cast<int>(sexes.count(u'F'));
  // A sex with no heads gets no allocation, rather than one of quantity 0.
  if (males > 0) Allocate(l.receipt, l.lot, {'M', males});
  if (females > 0) Allocate(l.receipt, l.lot, {'F', females});
  // numbered returns a reference to the temporary from Heads, which lives until this statement
  // ends; it must not be kept beyond it.
  l.permit = AddPermit(l.receipt, l.lot, Heads(males, females).numbered(100000 + l.lot));
  // The letters should be 'M' or 'F' only: another letter would get an animal record but be in
  // neither head count.
  for (qsizetype i = 0; i < sexes.size(); ++i) {
    // Positions past the end of disqualified count as not disqualified, so an empty text leaves
    // the whole lot qualified. The permit itself is not marked.
    const bool out = i < disqualified.size() && disqualified[i] == u'1';
    if (out)
      AddAnimal(l.permit, QString(sexes[i]), 1, QStringLiteral("FR"), {QStringLiteral("FR")});
    else
      AddAnimal(l.permit, QString(sexes[i]));
  }
  return l;
}

}  // namespace r01::testing
