// The report's host functions on SQLite.
//
// Operations. Install registers six SQL functions on one connection, all
// sharing one Session: that connection's cache of prepared statements, one
// slot per statement, and its ReportLookupCache of what the functions read
// during the statement running now. A slot is prepared on first use and
// kept; each run binds it, steps it to the end and resets it, clearing the
// bindings, so no cached statement holds a read transaction between calls.
// The SQL selects the rows; the C++ side folds runs of permit numbers, orders
// corral labels and joins the list items. A call first asks the session's
// role check (see below), then answers from the lookup cache when it can
// and otherwise runs its statements and keeps what they returned.
//
// Lookup cache lifetime. What the functions read is kept for one statement
// on the connection at most: the cache is cleared when any other statement
// starts on the connection (the trace event SQLITE_TRACE_STMT of a
// statement that is not one of the functions' own), when the connection
// changes a row (the update hook), when a call finds the role not enabled,
// and when the connection closes. So a write made between two runs, or by
// a statement run while another is half-way, is seen by the next call, as
// is a row the running statement itself changed. Other connections cannot
// change what an open statement reads (SQLite keeps its snapshot).
//
// Role. Install takes the session's check of the application role; every
// call asks it before reading anything, cached or not, and fails, clearing
// the cache, when it says no. The statements' authorizer runs only when a
// slot is prepared, so this check is what keeps a session that dropped the
// role (SET ROLE NONE) from reading host tables through a prepared slot.
//
// Lifetime. Every registration holds a reference to its Session; the engine
// gives it back through xDestroy when the function is replaced or deleted or
// the connection has closed, and the last one deletes the Session, which
// finalizes what it still holds. The engine only calls xDestroy once every
// statement of the connection is finalized, cached ones included, so the
// cache alone would keep sqlite3_close_v2 from ever completing. The Session
// therefore takes the connection's close trace event, raised at the start of
// a close, and finalizes its statements there. Invariant: while a statement
// is cached or the lookup cache holds anything, the trace and update hooks
// are in place; a Session that goes away while its connection stays open
// removes them.
//
// Arguments. Ids are bound as 64-bit integers: an integer as it is, a real
// when it is whole, a text when it reads as a whole number (Oracle converts
// text arguments too). NULL and '' are NULL. Anything else is an error.
// Errors are SQL errors whose message starts with the function's name as the
// report writes it.
//
// Costs. One prepare per statement and connection (the engine prepares again
// after a schema change). Per statement run of the report, one lookup of
// each lot, permit, rancher and order it names and one read of each
// permit's animal records; every further call is a few hash lookups. Per
// started statement a trace callback, per changed row an update callback.

#include "hostdb/SqliteReportFunctions_p.h"

#include "hostdb/ReportLookupCache_p.h"
#include "platform/data/DataError.h"
#include "platform/data/SqliteDialect.h"

#include <sqlite3.h>

#include <QByteArray>
#include <QString>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <new>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace r01::hostdb {

namespace {

using Int = sqlite3_int64;

// Numbers in their shortest text.
std::string numberText(Int v) { return std::to_string(v); }

std::string numberText(double v) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%.15g", v);
  return buffer;
}

// ---------------------------------------------------------------------------
// Statements

enum Slot {
  kPermits,
  kCorrals,
  kLotRancher,
  kOrderOwner,
  kNonConformities,
  kLotDestination,
  kPermitDisqualified,
  kPermitAnimals,
  kAnimalDisqualified,
  kSlotCount
};

// The permits of lot ?1 taken into account for order ?2 (all when ?2 is
// NULL): those whose receipt belongs to the order or is missing.
#define R01_LOT_PERMITS                                      \
  "NORVA_PEC__GTA G LEFT JOIN NORVA_PEC__RECEBIMENTO_GADO R" \
  " ON R.ID_RECEBIMENTO_GADO = G.ID_RECEBIMENTO_GADO"        \
  " WHERE G.ID_LOTE_ABATE = ?1"                              \
  " AND (?2 IS NULL OR R.ID_RECEBIMENTO_GADO IS NULL OR R.ID_ORDEM_COMPRA_GADO = ?2)"

const std::array<const char*, kSlotCount> kSql = {
    // kPermits: series ('' counts as NULL, NULL first), number; distinct.
    "SELECT DISTINCT NULLIF(G.SERIE, ''), G.NUMERO FROM " R01_LOT_PERMITS " AND G.NUMERO IS NOT NULL ORDER BY 1, 2",
    // kCorrals
    "SELECT DISTINCT CURRAL FROM NORVA_PEC__LOTE_ABATE_CURRAL WHERE ID_LOTE_ABATE = ?1 AND CURRAL <> ''",
    // kLotRancher
    "SELECT E.NOME FROM NORVA_PEC__LOTE_ABATE L JOIN NORVA_VEN__ENTIDADE E"
    " ON E.ID_ENTIDADE = L.ID_ENTIDADE_PECUARISTA WHERE L.ID_LOTE_ABATE = ?1",
    // kOrderOwner
    "SELECT E.NOME FROM NORVA_PEC__ORDEM_COMPRA_GADO O JOIN NORVA_VEN__ENTIDADE E"
    " ON E.ID_ENTIDADE = O.ID_ENTIDADE_PROPRIETARIO WHERE O.ID_ORDEM_COMPRA_GADO = ?1",
    // kNonConformities: per reason, the visible anomaly entries of the
    // permits' animals plus the heads of the permits disqualified for it.
    "WITH P AS NOT MATERIALIZED (SELECT G.ID_GTA, G.DESCLASSIFICADO, G.MOTIVO_DESCLASSIFICACAO,"
    " IFNULL(G.FAIXA1_M, 0) + IFNULL(G.FAIXA2_M, 0) + IFNULL(G.FAIXA3_M, 0) + IFNULL(G.FAIXA4_M, 0)"
    " + IFNULL(G.FAIXA5_M, 0) + IFNULL(G.FAIXA1_F, 0) + IFNULL(G.FAIXA2_F, 0) + IFNULL(G.FAIXA3_F, 0)"
    " + IFNULL(G.FAIXA4_F, 0) + IFNULL(G.FAIXA5_F, 0) AS CABECAS FROM " R01_LOT_PERMITS
    "),"
    " N AS (SELECT M.CODIGO, M.DESCRICAO, 1 AS QTD FROM P"
    " JOIN NORVA_PEC__DIA D ON D.ID_GTA = P.ID_GTA"
    " JOIN NORVA_PEC__HISTORICO_ANOMALIA_DIA H ON H.ID_DIA = D.ID_DIA"
    " JOIN NORVA_PEC__MOTIVO_DESCLASSIFICACAO M ON M.SIGLA = H.MOTIVO_DESCLASSIFICACAO"
    " WHERE M.VISIB_CURRAL = 1"
    " UNION ALL SELECT M.CODIGO, M.DESCRICAO, P.CABECAS FROM P"
    " JOIN NORVA_PEC__MOTIVO_DESCLASSIFICACAO M ON M.SIGLA = P.MOTIVO_DESCLASSIFICACAO"
    " WHERE P.DESCLASSIFICADO = 1)"
    " SELECT SUM(QTD), MAX(DESCRICAO) FROM N GROUP BY CODIGO HAVING SUM(QTD) <> 0 ORDER BY CODIGO",
    // kLotDestination: lot ?1's base destination (its first registration's
    // destination, else its own) and where that one sends disqualified
    // animals; no row when the lot is unknown.
    "WITH B AS (SELECT COALESCE((SELECT R.PROCEDENCIA_CURRAL FROM NORVA_PEC__REGISTRO_ABATE R"
    " WHERE R.ID_LOTE_ABATE = L.ID_LOTE_ABATE AND R.PROCEDENCIA_CURRAL IS NOT NULL"
    " ORDER BY R.ID_REGISTRO_ABATE LIMIT 1), L.ID_DESTINO_ABATE) AS BASE"
    " FROM NORVA_PEC__LOTE_ABATE L WHERE L.ID_LOTE_ABATE = ?1)"
    " SELECT BASE, (SELECT D.ID_DESTINO_DESCLASSIFICADO FROM NORVA_PEC__DESTINO_ABATE D"
    " WHERE D.ID_DESTINO_ABATE = B.BASE) FROM B",
    // kPermitDisqualified
    "SELECT EXISTS (SELECT 1 FROM NORVA_PEC__GTA G WHERE G.ID_GTA = ?1 AND G.DESCLASSIFICADO = 1)",
    // kPermitAnimals: permit ?1's animal records and whether each is disqualified.
    "SELECT D.ID_DIA, D.DESCLASSIFICADO = 1 FROM NORVA_PEC__DIA D WHERE D.ID_GTA = ?1",
    // kAnimalDisqualified
    "SELECT EXISTS (SELECT 1 FROM NORVA_PEC__DIA D WHERE D.ID_DIA = ?1 AND D.DESCLASSIFICADO = 1)",
};

#undef R01_LOT_PERMITS

// ---------------------------------------------------------------------------
// The per-connection state

class Session;

// What one registration's user data points to.
struct Binding {
  Session* session = nullptr;
  int function = 0;  // index into kFunctions
};

constexpr int kFunctionCount = 6;

class Session {
 public:
  Session(sqlite3* db, std::function<bool()> roleEnabled) : db_(db), roleEnabled_(std::move(roleEnabled)) {
    for (int i = 0; i < kFunctionCount; ++i) bindings_[static_cast<size_t>(i)] = {this, i};
  }
  ~Session() {
    finalizeAll();
    if (hooked_) {
      sqlite3_trace_v2(db_, 0, nullptr, nullptr);
      sqlite3_update_hook(db_, nullptr, nullptr);
    }
  }
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  Binding* binding(int i) { return &bindings_[static_cast<size_t>(i)]; }
  void hold() { ++refs_; }
  void release() {
    if (--refs_ == 0) delete this;
  }

  sqlite3* db() const { return db_; }

  // The lookup cache of the statement running now; hooks in place.
  ReportLookupCache& cache() {
    hook();
    return cache_;
  }

  // Whether the session may read host tables now; clears the cache when not.
  bool mayRead() {
    if (!roleEnabled_ || roleEnabled_()) return true;
    cache_.Clear();
    return false;
  }

  // Marks a function call in progress: statements starting meanwhile are
  // the functions' own and leave the cache alone.
  class Call {
   public:
    explicit Call(Session& s) : s_(s) { ++s_.depth_; }
    ~Call() { --s_.depth_; }
    Call(const Call&) = delete;
    Call& operator=(const Call&) = delete;

   private:
    Session& s_;
  };

  // The statement of slot, prepared on first use. Throws on failure.
  sqlite3_stmt* statement(Slot slot) {
    sqlite3_stmt*& s = statements_[slot];
    if (s) return s;
    if (sqlite3_prepare_v3(db_, kSql[slot], -1, SQLITE_PREPARE_PERSISTENT, &s, nullptr) != SQLITE_OK) {
      sqlite3_finalize(s);
      s = nullptr;
      throw std::runtime_error(sqlite3_errmsg(db_));
    }
    hook();
    return s;
  }

 private:
  void hook() {
    if (hooked_) return;
    sqlite3_trace_v2(db_, SQLITE_TRACE_STMT | SQLITE_TRACE_CLOSE, &Session::onTrace, this);
    sqlite3_update_hook(db_, &Session::onUpdate, this);
    hooked_ = true;
  }
  void finalizeAll() {
    for (sqlite3_stmt*& s : statements_) {
      sqlite3_finalize(s);
      s = nullptr;
    }
  }
  static int onTrace(unsigned type, void* self, void*, void*) {
    auto* session = static_cast<Session*>(self);
    if (type == SQLITE_TRACE_STMT) {
      // Another statement begins: what the cache holds may be out of date.
      if (session->depth_ == 0) session->cache_.Clear();
    } else if (type == SQLITE_TRACE_CLOSE) {
      // The connection is closing: let it.
      session->cache_.Clear();
      session->finalizeAll();
      sqlite3_update_hook(session->db_, nullptr, nullptr);
      session->hooked_ = false;
    }
    return 0;
  }
  static void onUpdate(void* self, int, const char*, const char*, sqlite3_int64) {
    static_cast<Session*>(self)->cache_.Clear();
  }

  sqlite3* db_;
  std::function<bool()> roleEnabled_;
  std::array<sqlite3_stmt*, kSlotCount> statements_{};
  std::array<Binding, kFunctionCount> bindings_;
  ReportLookupCache cache_;
  int refs_ = 0;
  int depth_ = 0;
  bool hooked_ = false;
};

// One use of a cached statement; resets it and clears its bindings on exit.
class Run {
 public:
  Run(Session& session, Slot slot) : db_(session.db()), stmt_(session.statement(slot)) {}
  ~Run() {
    sqlite3_reset(stmt_);
    sqlite3_clear_bindings(stmt_);
  }
  Run(const Run&) = delete;
  Run& operator=(const Run&) = delete;

  // Binds an id (NULL when absent).
  void bind(int index, std::optional<Int> id) {
    const int rc = id ? sqlite3_bind_int64(stmt_, index, *id) : sqlite3_bind_null(stmt_, index);
    if (rc != SQLITE_OK) throw std::runtime_error(sqlite3_errmsg(db_));
  }
  // Steps to the next row; false at the end. Throws on failure.
  bool next() {
    const int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW) return true;
    if (rc == SQLITE_DONE) return false;
    throw std::runtime_error(sqlite3_errmsg(db_));
  }
  // Column i as text; nullopt for NULL.
  std::optional<std::string> text(int i) const {
    if (sqlite3_column_type(stmt_, i) == SQLITE_NULL) return std::nullopt;
    const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, i));
    if (!p) throw std::bad_alloc();
    return std::string(p, static_cast<size_t>(sqlite3_column_bytes(stmt_, i)));
  }
  // Column i, a number, as text: whole numbers as integers.
  std::string numberText(int i) const {
    return sqlite3_column_type(stmt_, i) == SQLITE_INTEGER ? std::to_string(sqlite3_column_int64(stmt_, i))
                                                           : hostdb::numberText(sqlite3_column_double(stmt_, i));
  }
  sqlite3_stmt* get() const { return stmt_; }

 private:
  sqlite3* db_;
  sqlite3_stmt* stmt_;
};

// ---------------------------------------------------------------------------
// Arguments and results

// An id argument named what; nullopt for NULL or ''.
std::optional<Int> idArgument(sqlite3_value* v, const char* what) {
  switch (sqlite3_value_numeric_type(v)) {
    case SQLITE_NULL: return std::nullopt;
    case SQLITE_INTEGER: return sqlite3_value_int64(v);
    case SQLITE_FLOAT: {
      const double d = sqlite3_value_double(v);
      if (std::floor(d) == d && d >= -9223372036854775808.0 && d < 9223372036854775808.0) return static_cast<Int>(d);
      throw std::runtime_error(std::string("the ") + what + " " + numberText(d) + " is not a whole number");
    }
    default: {
      const auto* p = reinterpret_cast<const char*>(sqlite3_value_text(v));
      const std::string s = p ? std::string(p, static_cast<size_t>(sqlite3_value_bytes(v))) : std::string();
      if (s.empty()) return std::nullopt;
      throw std::runtime_error(std::string("the ") + what + " '" + s + "' is not a number");
    }
  }
}

// Oracle has no empty text: an empty result is NULL.
void resultText(sqlite3_context* ctx, const std::string& text) {
  if (text.empty())
    sqlite3_result_null(ctx);
  else
    sqlite3_result_text(ctx, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
}

void resultText(sqlite3_context* ctx, const std::optional<std::string>& text) {
  resultText(ctx, text.value_or(std::string()));
}

// ---------------------------------------------------------------------------
// The functions

using Key = ReportLookupCache::Key;
using Text = ReportLookupCache::Text;

// The key of function's call with ids (nullopt for NULL).
Key keyOf(int function, std::initializer_list<std::optional<Int>> ids) {
  Key key;
  key.function = function;
  unsigned i = 0;
  for (const std::optional<Int>& id : ids) {
    if (id)
      key.ids[i] = *id;
    else
      key.nulls |= 1u << i;
    ++i;
  }
  return key;
}

// The text result of key from the cache, computed by compute when missing.
template <typename Compute>
void cachedText(Session& session, sqlite3_context* ctx, const Key& key, Compute compute) {
  ReportLookupCache& cache = session.cache();
  if (const Text* text = cache.FindText(key)) return resultText(ctx, *text);
  Text text = compute();
  resultText(ctx, text);
  cache.PutText(key, std::move(text));
}

// The lot's permits for order, listed; runs folded when fold.
Text listPermits(Session& session, Int lot, std::optional<Int> order, bool fold) {
  struct Permit {
    std::optional<std::string> series;
    Int number;
  };
  std::vector<Permit> permits;  // distinct, by series (NULL first) and number
  {
    Run run(session, kPermits);
    run.bind(1, lot);
    run.bind(2, order);
    while (run.next()) {
      if (sqlite3_column_type(run.get(), 1) != SQLITE_INTEGER)
        throw std::runtime_error("lot " + numberText(lot) + " has a permit numbered '" + run.text(1).value_or("") +
                                 "', which is not a whole number");
      permits.push_back({run.text(0), sqlite3_column_int64(run.get(), 1)});
    }
  }

  std::string out;
  for (size_t i = 0; i < permits.size();) {
    size_t last = i;
    if (fold)
      while (last + 1 < permits.size() && permits[last + 1].series == permits[i].series &&
             permits[last].number < INT64_MAX && permits[last + 1].number == permits[last].number + 1)
        ++last;
    if (!out.empty()) out += ", ";
    if (permits[i].series) out.append(*permits[i].series).append(" ");
    out += numberText(permits[i].number);
    if (last > i) out.append("-").append(numberText(permits[last].number));
    i = last + 1;
  }
  return out.empty() ? Text() : Text(std::move(out));
}

// GTA_LOTE_ABATE(order, lot, mode)
void permitsOfLot(Session& session, sqlite3_context* ctx, sqlite3_value** argv) {
  const auto order = idArgument(argv[0], "order");
  const auto lot = idArgument(argv[1], "lot");
  const auto mode = idArgument(argv[2], "mode");
  if (!lot) return sqlite3_result_null(ctx);
  const bool fold = mode == 0;
  cachedText(session, ctx, keyOf(0, {order, lot, fold ? 1 : 0}),
             [&] { return listPermits(session, *lot, order, fold); });
}

// Whole-number labels first, by value, then the others by character code.
bool corralBefore(const std::string& a, const std::string& b) {
  auto whole = [](const std::string& s) {
    return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
  };
  const bool wa = whole(a), wb = whole(b);
  if (wa != wb) return wa;
  if (wa) {
    // By value without converting: drop leading zeros, then longer is larger.
    const std::string_view va = std::string_view(a).substr(std::min(a.find_first_not_of('0'), a.size()));
    const std::string_view vb = std::string_view(b).substr(std::min(b.find_first_not_of('0'), b.size()));
    if (va.size() != vb.size()) return va.size() < vb.size();
    if (va != vb) return va < vb;
  }
  return a < b;
}

// CURRAIS(lot)
void corralsOfLot(Session& session, sqlite3_context* ctx, sqlite3_value** argv) {
  const auto lot = idArgument(argv[0], "lot");
  if (!lot) return sqlite3_result_null(ctx);
  cachedText(session, ctx, keyOf(1, {lot}), [&] {
    std::vector<std::string> labels;
    {
      Run run(session, kCorrals);
      run.bind(1, lot);
      while (run.next()) labels.push_back(*run.text(0));
    }
    std::sort(labels.begin(), labels.end(), corralBefore);
    std::string out;
    for (const std::string& label : labels) out += (out.empty() ? "" : ", ") + label;
    return out.empty() ? Text() : Text(std::move(out));
  });
}

// The first column of the first row of slot for id, as text.
void firstText(Session& session, int function, Slot slot, sqlite3_context* ctx, const std::optional<Int>& id) {
  if (!id) return sqlite3_result_null(ctx);
  cachedText(session, ctx, keyOf(function, {id}), [&] {
    Run run(session, slot);
    run.bind(1, id);
    Text text = run.next() ? run.text(0) : std::nullopt;
    return text && text->empty() ? Text() : text;
  });
}

// NOME_PECUARISTA_LOTE(lot)
void lotRancher(Session& session, sqlite3_context* ctx, sqlite3_value** argv) {
  firstText(session, 2, kLotRancher, ctx, idArgument(argv[0], "lot"));
}

// NOME_PECUARISTA(order)
void orderOwner(Session& session, sqlite3_context* ctx, sqlite3_value** argv) {
  firstText(session, 3, kOrderOwner, ctx, idArgument(argv[0], "order"));
}

// MOTIVO_NC_PRE_ABATE(order, lot, kind, destination); kind and destination
// are not used.
void nonConformities(Session& session, sqlite3_context* ctx, sqlite3_value** argv) {
  const auto order = idArgument(argv[0], "order");
  const auto lot = idArgument(argv[1], "lot");
  if (!lot) return sqlite3_result_null(ctx);
  cachedText(session, ctx, keyOf(4, {order, lot}), [&] {
    Run run(session, kNonConformities);
    run.bind(1, lot);
    run.bind(2, order);
    std::string out;
    while (run.next()) {
      if (!out.empty()) out += "; ";
      out += run.numberText(0) + " - " + run.text(1).value_or("");
    }
    return out.empty() ? Text() : Text(std::move(out));
  });
}

// The lot's destinations, from the cache or read into it.
const ReportLookupCache::Lot& lotDestination(Session& session, ReportLookupCache& cache, Int lot) {
  if (const ReportLookupCache::Lot* known = cache.FindLot(lot)) return *known;
  ReportLookupCache::Lot found;
  Run run(session, kLotDestination);
  run.bind(1, lot);
  if (run.next()) {
    found.known = true;
    found.base.reset(sqlite3_value_dup(sqlite3_column_value(run.get(), 0)));
    found.disqualified.reset(sqlite3_value_dup(sqlite3_column_value(run.get(), 1)));
    if (!found.base || !found.disqualified) throw std::bad_alloc();
  }
  return cache.PutLot(lot, std::move(found));
}

// A one-row, one-column statement of slot for id, read as a truth value.
bool exists(Session& session, Slot slot, Int id) {
  Run run(session, slot);
  run.bind(1, id);
  return run.next() && sqlite3_column_int(run.get(), 0) != 0;
}

// Whether the animal record is disqualified; the permit's records are read
// at once, as the report asks for each of them in turn.
bool animalDisqualified(Session& session, ReportLookupCache& cache, Int permit, Int animal) {
  const std::vector<ReportLookupCache::Animal>* animals = cache.AnimalsOf(permit);
  if (!animals) {
    std::vector<ReportLookupCache::Animal> read;
    Run run(session, kPermitAnimals);
    run.bind(1, permit);
    // Only whole-number ids can equal the id asked for.
    while (run.next())
      if (sqlite3_column_type(run.get(), 0) == SQLITE_INTEGER)
        read.emplace_back(sqlite3_column_int64(run.get(), 0), sqlite3_column_int(run.get(), 1) != 0);
    animals = &cache.PutAnimalsOf(permit, std::move(read));
  }
  if (const auto known = ReportLookupCache::Find(*animals, animal)) return *known;
  // An animal record of another permit, or none.
  if (const auto known = cache.AnimalDisqualified(animal)) return *known;
  const bool disqualified = exists(session, kAnimalDisqualified, animal);
  cache.PutAnimalDisqualified(animal, disqualified);
  return disqualified;
}

bool permitDisqualified(Session& session, ReportLookupCache& cache, Int permit) {
  if (const auto known = cache.PermitDisqualified(permit)) return *known;
  const bool disqualified = exists(session, kPermitDisqualified, permit);
  cache.PutPermitDisqualified(permit, disqualified);
  return disqualified;
}

// RETORNA_PROXIMA_PROCEDENCIA(permit, animal, lot)
void nextDestination(Session& session, sqlite3_context* ctx, sqlite3_value** argv) {
  const auto permit = idArgument(argv[0], "permit");
  const auto animal = idArgument(argv[1], "animal");
  const auto lot = idArgument(argv[2], "lot");
  if (!permit || !animal || !lot) return sqlite3_result_null(ctx);
  ReportLookupCache& cache = session.cache();
  const ReportLookupCache::Lot& destinations = lotDestination(session, cache, *lot);
  if (!destinations.known) return sqlite3_result_null(ctx);
  const bool disqualified = (*animal != 0 && animalDisqualified(session, cache, *permit, *animal)) ||
                            permitDisqualified(session, cache, *permit);
  sqlite3_result_value(ctx, disqualified ? destinations.disqualified.get() : destinations.base.get());
}

struct Function {
  const char* name;  // as the report writes it
  int argc;
  void (*body)(Session&, sqlite3_context*, sqlite3_value**);
};

const std::array<Function, kFunctionCount> kFunctions = {{
    {"NORVA_PEC.PKG_REGISTRO_ABATE.GTA_LOTE_ABATE", 3, permitsOfLot},
    {"NORVA_PEC.PKG_LOTE_ABATE.CURRAIS", 1, corralsOfLot},
    {"NORVA_PEC.PKG_LOTE_ABATE.NOME_PECUARISTA_LOTE", 1, lotRancher},
    {"NORVA_PEC.PKG_LOTE_ABATE.NOME_PECUARISTA", 1, orderOwner},
    {"NORVA_PEC.PKG_DIA.MOTIVO_NC_PRE_ABATE", 4, nonConformities},
    {"NORVA_PEC.PKG_HISTORICO_ANOMALIA_DIA.RETORNA_PROXIMA_PROCEDENCIA", 3, nextDestination},
}};

// The engine's entry point: runs the body, turning exceptions into SQL errors.
void call(sqlite3_context* ctx, int, sqlite3_value** argv) noexcept {
  const auto* binding = static_cast<const Binding*>(sqlite3_user_data(ctx));
  const Function& f = kFunctions[static_cast<size_t>(binding->function)];
  try {
    Session& session = *binding->session;
    if (!session.mayRead()) throw std::runtime_error("the role NORVA_USER is not enabled in this session");
    const Session::Call inCall(session);
    f.body(session, ctx, argv);
  } catch (const std::bad_alloc&) {
    sqlite3_result_error_nomem(ctx);
  } catch (const std::exception& e) {
    const std::string message = std::string(f.name) + ": " + e.what();
    sqlite3_result_error(ctx, message.data(), static_cast<int>(message.size()));
  }
}

void releaseBinding(void* p) { static_cast<Binding*>(p)->session->release(); }

QByteArray engineName(const char* name) {
  return r01::data::SqliteDialect::engineName(QString::fromLatin1(name).split(u'.')).toUtf8();
}

}  // namespace

void SqliteReportFunctions::Install(sqlite3* db, std::function<bool()> roleEnabled) {
  if (!db)
    throw r01::data::DataError(QStringLiteral("Cannot install the host's report functions: no database connection"));
  auto* session = new Session(db, std::move(roleEnabled));
  session->hold();  // ours until the registrations hold it
  QString error;
  int registered = 0;
  for (; registered < kFunctionCount; ++registered) {
    const Function& f = kFunctions[static_cast<size_t>(registered)];
    session->hold();  // given back by xDestroy, also when the registration fails
    if (sqlite3_create_function_v2(db, engineName(f.name).constData(), f.argc, SQLITE_UTF8,
                                   session->binding(registered), call, nullptr, nullptr, releaseBinding) != SQLITE_OK) {
      error = QStringLiteral("Cannot install the host function %1: %2")
                  .arg(QLatin1String(f.name), QString::fromUtf8(sqlite3_errmsg(db)));
      break;
    }
  }
  if (!error.isEmpty())
    for (int i = 0; i < registered; ++i) {
      const Function& f = kFunctions[static_cast<size_t>(i)];
      sqlite3_create_function_v2(db, engineName(f.name).constData(), f.argc, SQLITE_UTF8, nullptr, nullptr, nullptr,
                                 nullptr, nullptr);
    }
  session->release();
  if (!error.isEmpty()) throw r01::data::DataError(error);
}

}  // namespace r01::hostdb
