#pragma once
// Writes a small, hand-made slaughter day into a host database (one made by
// HostDatabaseFixture), a record per call: companies, production lines,
// cities, farms, ranchers and buyers, destinations, disqualification
// reasons, then purchase orders, lots, receipts, corral allocations,
// permits (GTA) and animal records. Every call has defaults that fit the
// standard catalogue, so a test spells out only what its rule depends on.
// Row ids are handed out from 1001 upwards in call order.

#include <QDate>
#include <QString>
#include <QStringList>

#include <optional>

namespace r01::data {
class Connection;
}

namespace r01::testing {

/// Inserts slaughter-day records through a connection whose role is enabled.
class SlaughterDayBuilder {
 public:
  /// An optional id or number; empty writes null.
  using Opt = std::optional<qint64>;

  /// The standard catalogue's company, production line and farm.
  static constexpr int kCompany = 1, kLine = 10, kFarm = 1;
  /// The standard catalogue's buyer entity ("COMPRADOR").
  static constexpr qint64 kBuyer = 1;
  /// The standard catalogue's destinations: UE sends disqualified animals on to CHN.
  static constexpr qint64 kUE = 1, kCHN = 2;
  /// The arrival time receipts get unless told otherwise.
  static constexpr const char* kArrival = "2024-05-09 21:30:00";

  /// A builder writing through connection (kept by reference) for lots of
  /// day unless a call names another day.
  SlaughterDayBuilder(r01::data::Connection& connection, QDate day);

  /// Runs one statement on the connection.
  void Sql(const QString& statement);
  /// A fresh row id.
  qint64 NewId() { return ++lastId_; }

  /// The catalogue most report tests start from: company 1 "Frigorífico Um"
  /// (SIF 1234, Campo Grande-MS) usable by OPERADOR, its active slaughter
  /// line 10 "Abate Bovinos" (place "Unidade Campo Grande"), the city
  /// Campo Grande-MS with postal code 79000000, farm 1 "Fazenda Boa Vista"
  /// there, entity 1 "COMPRADOR", species 1 (male) and 2 (female), the
  /// destinations UE (priority 1) and CHN (priority 2), and the
  /// disqualification reason 1 FRATURA (FR), seen in the corral.
  void StandardCatalogue();

  /// A company (NORVA_FIS.EMPRESA); null texts write null.
  void AddCompany(int code, const QString& name, const QString& sif, const QString& city, const QString& uf);
  /// Lets user work with a company.
  void AllowCompany(const QString& user, int company);
  /// A company's report settings (NORVA_PEC.PARAMETROS): an emissionDate of
  /// 1 has the report's footers show the emission date; null writes null.
  void AddCompanySettings(int company, Opt emissionDate);
  /// A production line of a company; active 1 or 0, process "M" for slaughter.
  void AddLine(int id, int company, const QString& name, const QString& sif, const QString& place, int active = 1,
               const QString& process = QStringLiteral("M"));
  /// A city.
  void AddCity(qint64 id, const QString& name, const QString& uf);
  /// A postal code of a city (which need not exist).
  void AddPostalCode(const QString& cep, qint64 city);
  /// A farm (rural property) at a postal code; a null code writes null.
  void AddFarm(qint64 id, const QString& name, const QString& cep);
  /// An entity: a rancher, owner or buyer.
  void AddEntity(qint64 id, const QString& name);
  /// A species of cattle of one sex ("M" or "F").
  void AddSpecies(qint64 id, const QString& sex);
  /// A slaughter destination; classification "R" for traceable, null for none;
  /// disqualifiedTo is where its disqualified animals go.
  void AddDestination(qint64 id, const QString& code, const QString& name, Opt priority, const QString& classification,
                      Opt disqualifiedTo = {});
  /// A disqualification reason; visible 1 when the corral stage sees it.
  void AddReason(int code, const QString& name, const QString& sigla, int visible);
  /// A reason for sanitary slaughter.
  void AddSanitaryReason(int code, const QString& name);

  /// A purchase order of a line, for the standard farm; returns its id.
  qint64 AddOrder(Opt owner = {}, Opt buyer = kBuyer, int line = kLine, int company = kCompany);
  /// A slaughter lot of an order on day (the builder's day when null); returns its id.
  qint64 AddLot(int sequence, qint64 order, Opt destination = kUE, QDate day = {}, Opt rancher = {});
  /// A receipt of an order's cattle at a farm; returns its id.
  qint64 AddReceipt(qint64 order, const QString& arrival = QString::fromLatin1(kArrival), qint64 farm = kFarm);

  /// One receipt item of a sex ('M' species 1, 'F' species 2) allocated to a lot's corral.
  struct Allocation {
    /// quantity heads of sex in corral "01", situation "C", no losses.
    Allocation(char s, int q) : sex(s), quantity(q) {}
    /// In situation s ("C": in the corral).
    Allocation& in(const char* s) {
      situation = s;
      return *this;
    }
    /// With r rejected, e emergency and d dead heads.
    Allocation& losses(int r, int e, int d) {
      rejected = r, emergency = e, dead = d;
      return *this;
    }
    /// In corral c.
    Allocation& atCorral(const char* c) {
      corral = c;
      return *this;
    }
    char sex;                     ///< 'M' or 'F'
    int quantity;                 ///< heads allocated
    const char* situation = "C";  ///< SITUACAO
    int rejected = 0, emergency = 0, dead = 0;
    const char* corral = "01";  ///< CURRAL
  };
  /// Writes the receipt item and its corral allocation to the lot.
  void Allocate(qint64 receipt, qint64 lot, const Allocation& a);

  /// A permit's head count (FAIXA1_M and FAIXA1_F; the other age bands stay null).
  struct Permit {
    /// With permit number n.
    Permit& numbered(qint64 n) {
      number = n;
      return *this;
    }
    /// Disqualified for the reason code.
    Permit& disqualifiedFor(const QString& code) {
      disqualified = 1, reason = code;
      return *this;
    }
    Opt males, females;
    Opt number;  ///< null: not numbered
    int disqualified = 0;
    QString reason;  ///< MOTIVO_DESCLASSIFICACAO
  };
  /// A permit of males and females, not numbered, not disqualified.
  static Permit Heads(Opt males, Opt females = 0);
  /// Writes a permit of a receipt (or none) and a lot; returns its id.
  qint64 AddPermit(Opt receipt, qint64 lot, const Permit& p);
  /// An animal record of a permit; each code of history adds an anomaly entry.
  qint64 AddAnimal(qint64 permit, const QString& sex, int disqualified = 0, const QString& reason = QString(),
                   const QStringList& history = {});
  /// One permit anomaly entry per code.
  void AddPermitHistory(qint64 permit, const QStringList& codes);
  /// A sanitary slaughter record of a lot for a reason.
  void AddSanitarySlaughter(qint64 lot, int reason);
  /// A slaughter registration of a lot; corralDestination (PROCEDENCIA_CURRAL) null: the lot's own.
  void AddRegistration(qint64 lot, Opt corralDestination = {});

  /// The ids of a lot made by AddAnimalLot.
  struct Lot {
    qint64 order, lot, receipt, permit;
  };
  /// A lot of its own order with one receipt and one permit (numbered
  /// 100000 + the lot's id), an animal record per letter of sexes ('M' or
  /// 'F'), the males and the females each allocated to corral "01". A '1' at
  /// a position of disqualified makes that animal disqualified for FR, with
  /// one anomaly entry.
  Lot AddAnimalLot(int sequence, Opt destination = kUE, const QString& sexes = QStringLiteral("M"),
                   const QString& disqualified = QString(), QDate day = {});

 private:
  // Inserts one row into table: the columns and their SQL literals, in order.
  void Insert(const QString& table, const QStringList& columns, const QStringList& values);

  r01::data::Connection& connection_;
  QDate day_;
  qint64 lastId_ = 1000;
};

}  // namespace r01::testing
