// How a day is put together.
//
// Reference rows come first: companies, lines, users, settings, cities and
// postal codes, destinations, reasons, cattle kinds, then the parties
// (buyers, ranchers) and farms, whose pools grow with the day's size. Then
// the lots, one at a time, each written whole before the next is drawn:
//
//   purchase order -> slaughter lot -> receipt(s) -> item per cattle kind
//     -> corral allocation(s) of the item to the lot
//   receipt -> permits (GTA) splitting the receipt's head, each with its
//     age bands -> one animal record (DIA) per head, for most permits
//
// Counting rules the rows keep (the tests check them):
//   - an allocation's head is QUANTIDADE + QUANTIDADE_REJEITADO +
//     QUANTIDADE_EMERGENCIA + QUANTIDADE_MORTO, the four being disjoint;
//   - an item's allocations in situation 'C' add up to the item's
//     QUANTIDADE; rows in another situation are superseded ones and count
//     for nothing;
//   - a receipt's permits hold, per sex, exactly the head its items put in
//     'C' allocations; a permit's age bands per sex add up to its head;
//   - a permit has no animal records, or one per head, or (a shortfall)
//     fewer, never more, and never more of one sex than its bands hold.
//
// The first five lots of the slaughter date go to line 101 and each carries
// a case the report must handle (a long rancher name, a disqualified
// permit, sanitary slaughter, a superseded allocation, an order without
// owner, a permit shortfall, disqualified animals, a permit without records,
// a lot routed by its slaughter registration, farms without a usable postal
// code), so even a small day shows every case; past them the same cases
// occur at random rates.
//
// Every random choice comes from DemoRandom, in the order the rows are
// written; the reference tables are DemoCatalogue's, rows go in through
// DemoInsert and the logos are DemoLogos'. Reordering a draw changes every
// day generated after it.

#include "hostdb/DemoDayGenerator.h"

#include "hostdb/DemoCatalogue_p.h"
#include "hostdb/DemoInsert_p.h"
#include "hostdb/DemoLogos_p.h"
#include "hostdb/DemoRandom_p.h"
#include "platform/base/Error.h"
#include "platform/data/Connection.h"
#include "platform/data/DateTime.h"
#include "platform/data/Query.h"

#include <QStringList>

#include <algorithm>
#include <array>
#include <initializer_list>
#include <optional>
#include <span>
#include <vector>

namespace r01::hostdb {

namespace {

using r01::data::Connection;
using r01::data::DateTimeConv;
using r01::data::Query;
using r01::data::TDateTime;
using LineInfo = DemoCatalogue::LineInfo;

QString utf8(const char* text) { return text ? QString::fromUtf8(text) : QString(); }

template <typename T>
std::optional<qint64> widen(std::optional<T> v) {
  return v ? std::optional<qint64>(*v) : std::nullopt;
}

// ---------------------------------------------------------------------------
// The day itself.

using Summary = DemoDayGenerator::Summary;

struct Farm {
  qint64 id;
  qint64 owner;  // the rancher who sells from it
};

struct LotPlan {
  int dayOffset;   // -1, 0 or +1 from the slaughter date
  int indexInDay;  // order of the lot among its date's lots
  int lotsInDay;
  int head;
  int showcase;  // which fixed case the lot carries (0..4), or -1
};

struct PermitCase {
  bool disqualified = false;    // force a disqualified permit
  bool shortfall = false;       // force fewer records than head
  bool noRecords = false;       // force a permit without records
  int disqualifiedAnimals = 0;  // force this many disqualified animals
};

class DayWriter {
 public:
  DayWriter(Connection& connection, const DemoDayGenerator::Options& options,
            const DemoDayGenerator::Progress& progress)
      : connection_(connection),
        options_(options),
        progress_(progress),
        random_(options.seed),
        orders_(connection, QStringLiteral("NORVA_PEC.ORDEM_COMPRA_GADO"),
                {"ID_ORDEM_COMPRA_GADO", "ID_LINHA_PRODUCAO", "CODIGO_EMPRESA", "ID_ENTIDADE_ACESSOR",
                 "ID_ENTIDADE_PROPRIETARIO", "ID_PROPRIEDADE_RURAL"}),
        receipts_(connection, QStringLiteral("NORVA_PEC.RECEBIMENTO_GADO"),
                  {"ID_RECEBIMENTO_GADO", "ID_ORDEM_COMPRA_GADO", "ID_PROPRIEDADE_RURAL", "DATA_CHEGADA"}),
        items_(connection, QStringLiteral("NORVA_PEC.ITEM_RECEBIMENTO_GADO"),
               {"ID_ITEM_RECEBIMENTO_GADO", "ID_RECEBIMENTO_GADO", "ID_ESPECIE_GADO", "QUANTIDADE"}),
        lots_(connection, QStringLiteral("NORVA_PEC.LOTE_ABATE"),
              {"ID_LOTE_ABATE", "SEQUENCIA", "DATA", "ID_ORDEM_COMPRA_GADO", "ID_DESTINO_ABATE",
               "ID_ENTIDADE_PECUARISTA"}),
        allocations_(connection, QStringLiteral("NORVA_PEC.LOTE_ABATE_CURRAL"),
                     {"ID_LOTE_ABATE_CURRAL", "ID_LOTE_ABATE", "ID_ITEM_RECEBIMENTO_GADO", "SITUACAO", "QUANTIDADE",
                      "QUANTIDADE_REJEITADO", "QUANTIDADE_EMERGENCIA", "QUANTIDADE_MORTO", "CURRAL"}),
        permits_(connection, QStringLiteral("NORVA_PEC.GTA"),
                 {"ID_GTA", "ID_RECEBIMENTO_GADO", "ID_LOTE_ABATE", "DESCLASSIFICADO", "MOTIVO_DESCLASSIFICACAO",
                  "FAIXA1_M", "FAIXA2_M", "FAIXA3_M", "FAIXA4_M", "FAIXA5_M", "FAIXA1_F", "FAIXA2_F", "FAIXA3_F",
                  "FAIXA4_F", "FAIXA5_F", "NUMERO", "SERIE"}),
        animals_(connection, QStringLiteral("NORVA_PEC.DIA"),
                 {"ID_DIA", "ID_GTA", "SEXO", "DESCLASSIFICADO", "MOTIVO_DESCLASSIFICACAO", "IDENTIFICACAO"}),
        animalHistory_(connection, QStringLiteral("NORVA_PEC.HISTORICO_ANOMALIA_DIA"),
                       {"ID_HISTORICO_ANOMALIA_DIA", "ID_DIA", "MOTIVO_DESCLASSIFICACAO"}),
        permitHistory_(connection, QStringLiteral("NORVA_PEC.HISTORICO_ANOMALIA_GTA"),
                       {"ID_HISTORICO_ANOMALIA_GTA", "ID_GTA", "MOTIVO_DESCLASSIFICACAO"}),
        sanitary_(connection, QStringLiteral("NORVA_PEC.ABATE_SANITARIO"),
                  {"ID_ABATE_SANITARIO", "ID_LOTE_ABATE", "ID_MOTIVO_ABATE_SANITARIO"}),
        registrations_(connection, QStringLiteral("NORVA_PEC.REGISTRO_ABATE"),
                       {"ID_REGISTRO_ABATE", "ID_LOTE_ABATE", "PROCEDENCIA_CURRAL"}) {}

  Summary run() {
    const std::vector<int> daySizes = splitHead(options_.animals);
    const int lotsOnDate = static_cast<int>(daySizes.size());
    const int lotsAround = std::min(2 + lotsOnDate / 50, 12);
    std::vector<LotPlan> plans;
    for (int offset : {-1, 0, 1}) {
      const int count = offset == 0 ? lotsOnDate : lotsAround;
      for (int i = 0; i < count; ++i) {
        const int head = offset == 0 ? daySizes[static_cast<std::size_t>(i)] : random_.between(8, 60);
        plans.push_back(LotPlan{offset, i, count, head, offset == 0 && i < 5 ? i : -1});
      }
    }

    writeCompanies();
    writePlaces();
    writeCatalogues();
    writeParties(lotsOnDate);

    qint64 totalHead = 0;
    for (const LotPlan& p : plans) totalHead += p.head;
    qint64 headDone = 0;
    int nextReport = 5;
    for (const LotPlan& p : plans) {
      writeLot(p);
      headDone += p.head;
      if (p.dayOffset == 0) summary_.headOnDate += p.head;
      while (progress_ && nextReport < 100 && headDone * 100 >= totalHead * nextReport) {
        progress_(nextReport);
        nextReport += 5;
      }
    }
    summary_.lotsOnDate = lotsOnDate;
    if (progress_) progress_(100);
    return summary_;
  }

 private:
  // Cuts the day's head into lots of 8 to 60 (a last remainder under 8 joins
  // the lot before it, so no lot is smaller than 8 nor larger than 67).
  std::vector<int> splitHead(int total) {
    std::vector<int> sizes;
    int remaining = total;
    while (remaining > 0) {
      int size = random_.between(8, 60);
      if (remaining - size < 8) size = remaining;
      sizes.push_back(size);
      remaining -= size;
    }
    return sizes;
  }

  void writeCompanies() {
    DemoInsert companies(connection_, QStringLiteral("NORVA_FIS.EMPRESA"),
                         {"CODIGO_EMPRESA", "RAZAO_SOCIAL", "SIF", "CIDADE", "UF"});
    DemoInsert settings(connection_, QStringLiteral("NORVA_PEC.PARAMETROS"),
                        {"CODIGO_EMPRESA", "DATA_EMISSAO_RELATORIO"});
    DemoInsert grants(connection_, QStringLiteral("NORVA.USUARIO_EMPRESA"), {"USUARIO", "CODIGO_EMPRESA"});
    const QString user = options_.userName.trimmed().toUpper();
    const QString readOnlyUser = QStringLiteral("CONSULTA");
    for (const auto& c : DemoCatalogue::Companies()) {
      companies.integer(c.code).text(utf8(c.name)).text(utf8(c.sif)).text(utf8(c.city)).text(utf8(c.uf)).write();
      if (c.printsEmissionDate) settings.integer(c.code).integer(*c.printsEmissionDate).write();
      grants.text(user).integer(c.code).write();
      ++summary_.companies;
    }
    if (user != readOnlyUser) grants.text(readOnlyUser).integer(2).write();

    const std::pair<int, QByteArray> logos[] = {
        {1, DemoLogos::WithLengthHeader(DemoLogos::EncodeBmp(DemoLogos::Pasture()))},
        {2, DemoLogos::EncodeBmp(DemoLogos::Mountain())}};
    for (const auto& [code, bytes] : logos) {
      Query update(&connection_);
      update.SetSQLText(
          QStringLiteral("UPDATE NORVA_FIS.EMPRESA SET LOGOTIPO = :LOGOTIPO WHERE CODIGO_EMPRESA = :CODIGO"));
      update.ParamByName(QStringLiteral("LOGOTIPO")).SetAsBlob(bytes);
      update.ParamByName(QStringLiteral("CODIGO")).SetAsInteger(code);
      update.ExecSQL();
    }

    DemoInsert lines(
        connection_, QStringLiteral("NORVA_PCP.LINHA_PRODUCAO"),
        {"ID_LINHA_PRODUCAO", "CODIGO_EMPRESA", "DESCRICAO", "ATIVA", "TIPO_PROCESSO", "SIF", "LOCAL_PRODUCAO"});
    for (const LineInfo& l : DemoCatalogue::Lines()) {
      lines.integer(l.id).integer(l.company).text(utf8(l.description)).integer(l.active).text(utf8(l.process));
      lines.text(utf8(l.sif)).text(utf8(l.place)).write();
      ++summary_.productionLines;
    }
  }

  void writePlaces() {
    DemoInsert cities(connection_, QStringLiteral("NORVA_FIN.CIDADE"), {"ID_CIDADE", "DESCRICAO", "UF"});
    DemoInsert ceps(connection_, QStringLiteral("NORVA_FIN.CEP"), {"CEP", "CODIGO_CIDADE"});
    int index = 0;
    for (const auto& c : DemoCatalogue::Cities()) {
      const qint64 id = 5001 + index;
      cities.integer(id).text(utf8(c.name)).text(utf8(c.uf)).write();
      const QString prefix = utf8(c.cepPrefix);
      ceps.text(prefix + QStringLiteral("000")).integer(id).write();
      cityCeps_.push_back(prefix + QStringLiteral("000"));
      if (index % 2 == 0) {
        ceps.text(prefix + QStringLiteral("970")).integer(id).write();
        cityCeps_.push_back(prefix + QStringLiteral("970"));
      }
      ++index;
    }
  }

  void writeCatalogues() {
    DemoInsert destinations(connection_, QStringLiteral("NORVA_PEC.DESTINO_ABATE"),
                            {"ID_DESTINO_ABATE", "SIGLA", "DESCRICAO", "PRIORIDADE", "CLASSIFICACAO_RASTREABILIDADE",
                             "ID_DESTINO_DESCLASSIFICADO"});
    for (const auto& d : DemoCatalogue::Destinations()) {
      destinations.integer(d.id).text(utf8(d.code)).text(utf8(d.description)).integer(widen(d.priority));
      destinations.text(utf8(d.classification)).integer(widen(d.disqualifiedTo)).write();
    }
    DemoInsert reasons(connection_, QStringLiteral("NORVA_PEC.MOTIVO_DESCLASSIFICACAO"),
                       {"CODIGO", "DESCRICAO", "SIGLA", "VISIB_CURRAL"});
    for (const auto& r : DemoCatalogue::Reasons())
      reasons.integer(r.code).text(utf8(r.description)).text(utf8(r.sigla)).integer(r.visibleInCorral).write();
    DemoInsert sanitaryReasons(connection_, QStringLiteral("NORVA_PEC.MOTIVO_ABATE_SANITARIO"),
                               {"ID_MOTIVO_ABATE_SANITARIO", "DESCRICAO"});
    int code = 1;
    for (const char* r : DemoCatalogue::SanitaryReasons()) sanitaryReasons.integer(code++).text(utf8(r)).write();
    DemoInsert kinds(connection_, QStringLiteral("NORVA_PEC.ESPECIE_GADO"), {"ID_ESPECIE_GADO", "SEXO", "DESCRICAO"});
    for (const auto& k : DemoCatalogue::Kinds())
      kinds.integer(k.id).text(utf8(k.sex)).text(utf8(k.description)).write();
  }

  QString any(std::span<const char* const> items) {
    return utf8(items[static_cast<std::size_t>(random_.between(0, static_cast<int>(items.size()) - 1))]);
  }

  QString personName() {
    const bool woman = random_.chance(0.3);
    QString name = woman ? any(DemoCatalogue::FemaleNames()) : any(DemoCatalogue::MaleNames());
    if (random_.chance(0.35)) {
      const QString second = woman ? any(DemoCatalogue::FemaleNames()) : any(DemoCatalogue::MaleNames());
      if (second != name) name += u' ' + second;
    }
    const QString middle = any(DemoCatalogue::Surnames());
    QString last = any(DemoCatalogue::LastNames());
    if (last.endsWith(middle)) last = any(DemoCatalogue::LastNames());
    if (!last.endsWith(middle)) name += u' ' + middle;
    return name + u' ' + last;
  }

  QString ranchName() {
    switch (random_.weighted({45, 25, 20, 10})) {
      case 0: return QStringLiteral("Agropecuária %1 Ltda.").arg(any(DemoCatalogue::FarmNames()));
      case 1: return QStringLiteral("%1 & Filhos Agropecuária").arg(any(DemoCatalogue::Surnames()));
      case 2: return QStringLiteral("Condomínio Rural %1").arg(any(DemoCatalogue::FarmNames()));
      default:
        return QStringLiteral("Pecuária %1 %2 S.A.")
            .arg(any(DemoCatalogue::Surnames()), any(DemoCatalogue::Surnames()));
    }
  }

  QString farmName() {
    static const char* const kFarmKinds[] = {"Fazenda", "Estância", "Sítio", "Retiro"};
    QString name = utf8(kFarmKinds[random_.weighted({80, 8, 7, 5})]) + u' ' + any(DemoCatalogue::FarmNames());
    switch (random_.weighted({70, 12, 8, 10})) {
      case 1: name += QStringLiteral(" II"); break;
      case 2: name += QStringLiteral(" III"); break;
      case 3: name += QStringLiteral(" - Gleba %1").arg(QChar(u'A' + random_.between(0, 5))); break;
      default: break;
    }
    return name;
  }

  // Buyers (advisors on the orders), the long-named estate, ranchers and
  // their farms. The pools grow with the day so large days repeat less.
  void writeParties(int lotsOnDate) {
    DemoInsert entities(connection_, QStringLiteral("NORVA_VEN.ENTIDADE"), {"ID_ENTIDADE", "NOME"});
    qint64 id = 1;
    for (int i = 0; i < 8; ++i) {
      advisors_.push_back(id);
      entities.integer(id++).text(personName()).write();
    }
    const qint64 longNamed = id;
    entities.integer(id++).text(utf8(DemoCatalogue::LongRancherName())).write();
    const int rancherCount = std::clamp(lotsOnDate / 3 + 10, 30, 6000);
    for (int i = 0; i < rancherCount; ++i) {
      ranchers_.push_back(id);
      entities.integer(id++).text(random_.chance(0.8) ? personName() : ranchName()).write();
    }

    // Farm 1 belongs to the long-named estate; farms 3 and 11 (and every
    // 97th from 60) have no postal code; farm 5 has the dangling one.
    DemoInsert farms(connection_, QStringLiteral("NORVA_PEC.PROPRIEDADE_RURAL"),
                     {"ID_PROPRIEDADE_RURAL", "DESCRICAO", "CEP"});
    const int farmCount = std::clamp(lotsOnDate / 2 + 10, 40, 8000);
    for (int i = 0; i < farmCount; ++i) {
      const qint64 farmId = 1001 + i;
      QString cep = random_.pick(cityCeps_);
      if (i == 3 || i == 11 || i % 97 == 60) cep.clear();
      if (i == 5) cep = utf8(DemoCatalogue::kDanglingCep);
      farms.integer(farmId).text(farmName()).text(cep).write();
      farms_.push_back(Farm{farmId, i == 1 ? longNamed : random_.pick(ranchers_)});
    }
  }

  // Farms without a usable postal code take lots only as showcases or,
  // rarely, by chance.
  int chooseFarm(int showcase) {
    if (showcase == 0) return 1;
    if (showcase == 3) return 3;
    if (showcase == 4) return 5;
    const int last = static_cast<int>(farms_.size()) - 1;
    int farm = random_.between(0, last);
    if ((farm == 3 || farm == 5 || farm == 11) && !random_.chance(0.1)) farm = random_.between(12, last);
    return farm;
  }

  int chooseLine() {
    const std::span<const LineInfo> lines = DemoCatalogue::Lines();
    int total = 0;
    for (const LineInfo& l : lines) total += l.lotWeight;
    int draw = random_.between(0, total - 1);
    for (std::size_t i = 0; i < lines.size(); ++i) {
      if (draw < lines[i].lotWeight) return static_cast<int>(i);
      draw -= lines[i].lotWeight;
    }
    return DemoCatalogue::kShowcaseLine;
  }

  int classifiedDestination() {
    static constexpr int kIds[] = {1, 2, 3, 4, 8};
    return kIds[random_.weighted({30, 25, 25, 10, 10})];
  }

  std::optional<qint64> lotDestination() {
    static constexpr int kIds[] = {1, 2, 3, 4, 8, 7};
    return kIds[random_.weighted({28, 24, 24, 8, 8, 4})];
  }

  QString corral(const LineInfo& line, int slot) {
    return utf8(line.corralPrefix) + QStringLiteral("%1").arg(slot % line.corrals + 1, 2, 10, QChar(u'0'));
  }

  void writeLot(const LotPlan& plan) {
    const int showcase = plan.showcase;
    const bool random = showcase < 0;
    const int lineIndex = random ? chooseLine() : DemoCatalogue::kShowcaseLine;
    const LineInfo& line = DemoCatalogue::Lines()[static_cast<std::size_t>(lineIndex)];
    const QDate lotDay = options_.date.addDays(plan.dayOffset);
    const int sequence =
        ++sequences_[static_cast<std::size_t>(lineIndex)][static_cast<std::size_t>(plan.dayOffset + 1)];

    // The purchase order: now and then two lots in a row share one.
    if (!(random && lastOrder_.line == lineIndex && random_.chance(0.08))) {
      lastOrder_.line = lineIndex;
      lastOrder_.id = ++ids_.order;
      lastOrder_.farm = chooseFarm(showcase);
      const bool advisorOnly = showcase == 1 || (random && random_.chance(0.12));
      lastOrder_.owner =
          advisorOnly ? std::nullopt : std::optional<qint64>(farms_[static_cast<std::size_t>(lastOrder_.farm)].owner);
      orders_.integer(lastOrder_.id).integer(line.id).integer(line.company).integer(random_.pick(advisors_));
      orders_.integer(lastOrder_.owner).integer(farms_[static_cast<std::size_t>(lastOrder_.farm)].id).write();
    }
    const qint64 farmId = farms_[static_cast<std::size_t>(lastOrder_.farm)].id;

    // Destination: sanitary slaughter, routed by the slaughter registration
    // alone, or the lot's own.
    const bool sanitary = showcase == 0 || (random && random_.chance(0.015));
    const bool routedByRegistration = showcase == 2 || (random && !sanitary && random_.chance(0.02));
    std::optional<qint64> destination;
    std::optional<qint64> registration;
    if (sanitary)
      destination = registration = DemoCatalogue::kSanitaryDestination;
    else if (routedByRegistration)
      registration = classifiedDestination();
    else
      destination = lotDestination();
    std::optional<qint64> ownRancher;
    if (random_.chance(0.25)) ownRancher = lastOrder_.owner ? *lastOrder_.owner : random_.pick(ranchers_);

    const qint64 lot = ++ids_.lot;
    lots_.integer(lot).integer(sequence).date(DateTimeConv::encode(lotDay)).integer(lastOrder_.id);
    lots_.integer(destination).integer(ownRancher).write();
    ++summary_.lots;
    if (sanitary) {
      const int reasons = static_cast<int>(DemoCatalogue::SanitaryReasons().size());
      const int first = random_.between(1, reasons);
      sanitary_.integer(++ids_.sanitary).integer(lot).integer(first).write();
      if (random_.chance(0.25)) sanitary_.integer(++ids_.sanitary).integer(lot).integer(first % reasons + 1).write();
    }
    if (registration) registrations_.integer(++ids_.registration).integer(lot).integer(*registration).write();

    // Arrival: the evening and night before slaughter, in lot order, to the second.
    const int minute =
        std::max(0, 300 + plan.indexInDay * 1320 / std::max(plan.lotsInDay, 1) + random_.between(-25, 25));
    TDateTime arrival = DateTimeConv::encode(lotDay.addDays(-1)) + (minute * 60 + random_.between(0, 59)) / 86400.0;

    const int receipts = random && plan.head >= 16 && random_.chance(0.10) ? 2 : 1;
    const int firstHead = receipts == 1 ? plan.head : random_.between(plan.head / 3, plan.head - plan.head / 3);
    int corralSlot = (sequence - 1) * 2;
    for (int r = 0; r < receipts; ++r) {
      const int head = r == 0 ? firstHead : plan.head - firstHead;
      writeReceipt(lot, farmId, line, head, arrival, showcase, r == 0, corralSlot);
      arrival += random_.between(10, 90) / 1440.0;
    }
  }

  void writeReceipt(qint64 lot, qint64 farmId, const LineInfo& line, int head, TDateTime arrival, int showcase,
                    bool firstOfLot, int& corralSlot) {
    const qint64 receipt = ++ids_.receipt;
    receipts_.integer(receipt).integer(lastOrder_.id).integer(farmId).date(arrival).write();

    int males = head;
    switch (head >= 2 ? random_.weighted({55, 30, 15}) : 0) {
      case 1: males = 0; break;
      case 2: males = random_.between(1, head - 1); break;
      default: break;
    }
    const int females = head - males;
    const bool cancelled = (showcase == 0 && firstOfLot) || (showcase < 0 && random_.chance(0.04));
    bool cancelledWritten = false;
    for (int sex = 0; sex < 2; ++sex) {
      const int itemHead = sex == 0 ? males : females;
      if (itemHead == 0) continue;
      int kind = 0;
      if (line.buffalo)
        kind = sex == 0 ? 6 : 7;
      else if (sex == 0)
        kind = 1 + random_.weighted({70, 22, 8});
      else
        kind = 4 + random_.weighted({75, 25});
      const qint64 item = ++ids_.item;
      items_.integer(item).integer(receipt).integer(kind).integer(itemHead).write();

      if (cancelled && !cancelledWritten) {  // a superseded allocation to another corral
        allocations_.integer(++ids_.allocation)
            .integer(lot)
            .integer(item)
            .text(random_.chance(0.5) ? QStringLiteral("E") : QStringLiteral("T"));
        allocations_.integer(itemHead).integer(0).integer(0).integer(0).text(corral(line, corralSlot + 7)).write();
        cancelledWritten = true;
      }
      const bool split = itemHead >= 20 && random_.chance(0.3);
      const int firstShare = split ? random_.between(itemHead / 3, itemHead - itemHead / 3) : itemHead;
      for (int share = 0; share < (split ? 2 : 1); ++share) {
        const int allocated = share == 0 ? firstShare : itemHead - firstShare;
        const int dead = allocated >= 2 && random_.chance(0.01) ? 1 : 0;
        const int emergency = allocated - dead >= 2 && random_.chance(0.015) ? 1 : 0;
        const int rejected = allocated - dead - emergency >= 2 && random_.chance(0.02) ? 1 : 0;
        allocations_.integer(++ids_.allocation).integer(lot).integer(item).text(QStringLiteral("C"));
        allocations_.integer(allocated - dead - emergency - rejected)
            .integer(rejected)
            .integer(emergency)
            .integer(dead);
        allocations_.text(corral(line, corralSlot++)).write();
      }
    }

    // Permits: one up to 20 head, up to three for larger receipts, numbered
    // on in one of two series with an occasional gap.
    const int permits = 1 + (head > 20 ? random_.between(0, 1) : 0) + (head > 45 ? random_.between(0, 1) : 0);
    std::vector<int> sizes;
    int remaining = head;
    for (int i = 0; i < permits - 1; ++i) {
      const int after = permits - 1 - i;
      const int target = remaining / (after + 1);
      const int size = std::clamp(target + random_.between(-target / 3, target / 3), 1, remaining - after);
      sizes.push_back(size);
      remaining -= size;
    }
    sizes.push_back(remaining);
    const bool seriesB = random_.chance(0.3);
    qint64& number = seriesB ? numberB_ : numberA_;
    if (random_.chance(0.2)) number += random_.between(1, 40);

    int malesLeft = males;
    for (int i = 0; i < permits; ++i) {
      const int size = sizes[static_cast<std::size_t>(i)];
      const int permitMales = std::min(size, malesLeft);
      malesLeft -= permitMales;
      PermitCase forced;
      if (firstOfLot) {
        forced.disqualified = showcase == 0 && i == 0;
        forced.shortfall = showcase == 1 && i == 0 && size >= 2;
        forced.disqualifiedAnimals = showcase == 1 && i == 0 ? 2 : 0;
        forced.noRecords = showcase == 2 && i == permits - 1;
      }
      writePermit(lot, receipt, permitMales, size - permitMales, ++number,
                  seriesB ? QStringLiteral("B") : QStringLiteral("A"), forced, showcase < 0);
    }
  }

  void writePermit(qint64 lot, qint64 receipt, int males, int females, qint64 number, const QString& series,
                   const PermitCase& forced, bool random) {
    std::array<int, 5> maleBands{}, femaleBands{};
    for (int i = 0; i < males; ++i)
      ++maleBands[static_cast<std::size_t>(random_.weighted(DemoCatalogue::MaleAgeBands()))];
    for (int i = 0; i < females; ++i)
      ++femaleBands[static_cast<std::size_t>(random_.weighted(DemoCatalogue::FemaleAgeBands()))];
    const bool disqualified = forced.disqualified || (random && random_.chance(0.025));
    const QString reason = disqualified ? random_.pick(DemoCatalogue::PermitReasons()) : QString();

    const qint64 permit = ++ids_.permit;
    permits_.integer(permit).integer(receipt).integer(lot).integer(disqualified ? 1 : 0).text(reason);
    for (int b : maleBands) permits_.integer(b);
    for (int b : femaleBands) permits_.integer(b);
    permits_.integer(number).text(series).write();
    ++summary_.permits;
    if (disqualified) {
      if (random_.chance(0.25)) {  // an earlier anomaly under another reason
        QString earlier = random_.pick(DemoCatalogue::PermitReasons());
        if (earlier == reason)
          earlier = DemoCatalogue::PermitReasons().front() == reason ? DemoCatalogue::PermitReasons().back()
                                                                     : DemoCatalogue::PermitReasons().front();
        permitHistory_.integer(++ids_.permitHistory).integer(permit).text(earlier).write();
      }
      permitHistory_.integer(++ids_.permitHistory).integer(permit).text(reason).write();
    }

    // Animal records: none, all, or (a shortfall) all but a few.
    const int head = males + females;
    int records = head;
    if (forced.noRecords || (random && random_.chance(0.10)))
      records = 0;
    else if (forced.shortfall || (random && head >= 2 && random_.chance(0.04)))
      records = head - random_.between(1, std::min(3, head - 1));
    int malesLeft = males;
    int femalesLeft = females;
    int forcedLeft = forced.disqualifiedAnimals;
    for (int i = 0; i < records; ++i) {
      const bool male = random_.between(1, malesLeft + femalesLeft) <= malesLeft;
      (male ? malesLeft : femalesLeft) -= 1;
      const qint64 animal = ++ids_.animal;
      const bool animalDisqualified = forcedLeft > 0 || (random && random_.chance(0.012));
      QString animalReason;
      if (animalDisqualified) {
        animalReason = forcedLeft > 0 || random_.chance(0.75) ? random_.pick(DemoCatalogue::ShownAnimalReasons())
                                                              : random_.pick(DemoCatalogue::HiddenAnimalReasons());
        forcedLeft = std::max(0, forcedLeft - 1);
      }
      animals_.integer(animal).integer(permit).text(male ? QStringLiteral("M") : QStringLiteral("F"));
      animals_.integer(animalDisqualified ? 1 : 0).text(animalReason).text(QString::number(tagBase_ + animal)).write();
      ++summary_.animalRecords;
      if (animalDisqualified) {
        if (random_.chance(0.2))
          animalHistory_.integer(++ids_.animalHistory)
              .integer(animal)
              .text(random_.pick(DemoCatalogue::HiddenAnimalReasons()))
              .write();
        animalHistory_.integer(++ids_.animalHistory).integer(animal).text(animalReason).write();
      }
    }
  }

  Connection& connection_;
  const DemoDayGenerator::Options& options_;
  const DemoDayGenerator::Progress& progress_;
  DemoRandom random_;
  Summary summary_;

  DemoInsert orders_, receipts_, items_, lots_, allocations_, permits_, animals_, animalHistory_, permitHistory_,
      sanitary_, registrations_;

  std::vector<QString> cityCeps_;
  std::vector<qint64> advisors_;
  std::vector<qint64> ranchers_;
  std::vector<Farm> farms_;

  struct {
    qint64 order = 0, lot = 0, receipt = 0, item = 0, allocation = 0, permit = 0, animal = 0, animalHistory = 0,
           permitHistory = 0, sanitary = 0, registration = 0;
  } ids_;
  struct {
    int line = -1;
    qint64 id = 0;
    int farm = 0;
    std::optional<qint64> owner;
  } lastOrder_;
  std::vector<std::array<int, 3>> sequences_ =  // per line, per day offset
      std::vector<std::array<int, 3>>(DemoCatalogue::Lines().size());
  qint64 numberA_ = 104000 + random_.between(0, 999);
  qint64 numberB_ = 5200 + random_.between(0, 99);
  qint64 tagBase_ = 105000000000000 + static_cast<qint64>(random_.between(0, 999)) * 100000000;
};

}  // namespace

QString DemoDayGenerator::Check(const Options& options) {
  if (options.animals < kMinAnimals || options.animals > kMaxAnimals)
    return QStringLiteral("animals must be %1..%2, got %3").arg(kMinAnimals).arg(kMaxAnimals).arg(options.animals);
  if (!options.date.isValid()) return QStringLiteral("the slaughter date is not a valid date");
  if (options.date < FirstDate() || options.date > LastDate())
    return QStringLiteral("the slaughter date must lie between %1 and %2, got %3")
        .arg(FirstDate().toString(Qt::ISODate), LastDate().toString(Qt::ISODate), options.date.toString(Qt::ISODate));
  const QString user = options.userName.trimmed();
  if (user.isEmpty() || user.size() > 30)
    return QStringLiteral("the user name must have 1..30 characters, got '%1'").arg(options.userName);
  return {};
}

DemoDayGenerator::Summary DemoDayGenerator::Generate(r01::data::Connection& connection, const Options& options,
                                                     const Progress& progress) {
  if (const QString problem = Check(options); !problem.isEmpty())
    throw r01::Error(QStringLiteral("demo day: ") + problem);
  connection.StartTransaction();
  try {
    Summary summary;
    {
      DayWriter writer(connection, options, progress);
      summary = writer.run();
    }  // the prepared inserts go before the commit
    connection.Commit();
    return summary;
  } catch (...) {
    try {
      connection.Rollback();
    } catch (...) {
      // the original failure is the one worth reporting
    }
    throw;
  }
}

}  // namespace r01::hostdb
