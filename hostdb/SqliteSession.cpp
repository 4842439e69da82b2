#include "hostdb/SqliteSession.h"

#include "hostdb/RoleSecret_p.h"
#include "platform/data/ConnectionParams.h"
#include "platform/data/DataError.h"

#include <QHash>
#include <QSet>

#include <sqlite3.h>
#include <cmath>
#include <memory>
#include <mutex>
#include <optional>

namespace r01::hostdb {

namespace {

// Whether host tables are open to the session; shared with the routines'
// role check, which may outlive the state.
struct Access {
  bool roleEnabled = false;
  bool enforce = false;  // the database defines a role: host tables need it
  bool open() const { return !enforce || roleEnabled; }
};

struct State {
  sqlite3* db = nullptr;
  QString user;
  double company = 0;
  std::shared_ptr<Access> access = std::make_shared<Access>();
  int internal = 0;  // > 0 while a routine reads what SQL may not
  QString refusal;
};

// Sessions by handle, for the error explanation the driver asks for.
std::mutex registryMutex;
QHash<sqlite3*, State*>& registry() {
  static QHash<sqlite3*, State*> map;
  return map;
}

State* state(sqlite3_context* ctx) { return static_cast<State*>(sqlite3_user_data(ctx)); }

QString text(sqlite3_value* v) {
  const auto* p = reinterpret_cast<const char*>(sqlite3_value_text(v));
  return p ? QString::fromUtf8(p, sqlite3_value_bytes(v)) : QString();
}

void resultError(sqlite3_context* ctx, const QString& message) {
  const QByteArray m = message.toUtf8();
  sqlite3_result_error(ctx, m.constData(), static_cast<int>(m.size()));
}

// Reads the internal tables regardless of the role (only routines do this).
struct Internal {
  explicit Internal(State* s) : s_(s) { ++s_->internal; }
  ~Internal() { --s_->internal; }
  State* s_;
};

// Runs one statement with text bindings; calls row(stmt) for each row. Returns the SQLite code.
template <typename Row>
int run(sqlite3* db, const char* sql, std::initializer_list<QByteArray> binds, Row row) {
  sqlite3_stmt* stmt = nullptr;
  int rc = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
  if (rc != SQLITE_OK) return rc;
  int i = 1;
  for (const QByteArray& b : binds)
    sqlite3_bind_text(stmt, i++, b.constData(), static_cast<int>(b.size()), SQLITE_TRANSIENT);
  while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) row(stmt);
  sqlite3_finalize(stmt);
  return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

bool roleTableExists(sqlite3* db) {
  bool exists = false;
  run(db, "SELECT 1 FROM main.sqlite_schema WHERE type = 'table' AND name = 'NORVA__ROLE_SENHA'", {},
      [&](sqlite3_stmt*) { exists = true; });
  return exists;
}

// --- the authorizer ---
//
// The engine asks it about every action while it prepares a statement (and
// again when it prepares one anew, e.g. after a schema change or after the
// role changed: SetRole installs the authorizer again, which makes every
// prepared statement of the connection prepare anew before its next run).
// Rules, in order:
//   - once the database defines its role, no session, with the role or
//     without, gathers or writes the planner's statistics, by which every
//     later session's statements are planned: no ANALYZE, no row written to
//     sqlite_stat1..4, none of those tables made or dropped. The engine
//     deletes a table's or index's rows there itself when it drops one, so
//     while the database keeps statistics a session drops no table or index
//     of the database (its temporary ones it may);
//   - the role table is never named by a session, in any action;
//   - no session attaches a file (ATTACH, and VACUUM, which copies the
//     database through an attached file), creates or drops a virtual table,
//     reads the raw-page or page-statistics tables, or calls a function off
//     the allow-list below;
//   - without host access (the database defines the role and the session
//     has not enabled it) a session only selects: it reads DUAL and
//     nothing else (no host table, no schema table, no table a session with
//     the role made), and changes nothing, neither rows nor the schema nor a
//     setting (PRAGMA);
//   - once the database defines its role, no session changes the name or
//     definition of DUAL or of a host table (creates, alters, renames or
//     drops it, or an index or trigger on it) or writes DUAL; no table,
//     view, index or trigger a session makes, in the database or in its
//     temporary schema, is named DUAL or like a host table (any name
//     holding "__"); and no session alters a temporary table. The engine
//     looks a name without schema up in the temporary schema first, so a
//     temporary object named like DUAL or a host table would stand in for
//     it in the session's statements (the report's carry no schema); a
//     rename's new name never reaches the authorizer, and only in the
//     database does the engine itself refuse a name DUAL or a host table
//     holds. The session's own code reads the role table, the schema table
//     and the user's companies as main.*, so even a shadow would not reach
//     it;
//   - with host access a session reads and writes rows freely, makes
//     tables, views, indexes and triggers of its own under other names
//     (temporary ones too), and of the settings it only reads the table
//     descriptions.
// The session's scratch table NORVA__CLAUSULA_IN and its index are made by
// Install before the authorizer is in place. Each refusal leaves its reason
// for the driver's error text. Cost: one call per table column, function
// and change a statement names, at prepare time only, each a few name
// comparisons; running a statement costs nothing.

// Functions a session may call: the engine's own scalar, aggregate, window,
// date, math and JSON functions, those the engine calls itself while it
// changes a schema, and the module's (the Oracle built-ins, the role
// statements and the host's routines, whose engine names hold "__").
bool allowedFunction(const char* name) {
  static const QSet<QString> kAllowed = [] {
    QSet<QString> set;
    for (const char* n :
         {"->", "->>", "abs", "acos", "acosh", "asin", "asinh", "atan", "atan2", "atanh", "avg", "ceil", "ceiling",
          "changes", "char", "coalesce", "cos", "cosh", "count", "cume_dist", "current_date", "current_time",
          "current_timestamp", "date", "datetime", "degrees", "dense_rank", "exp", "first_value", "floor", "format",
          "glob", "group_concat", "hex", "ifnull", "iif", "instr", "json", "json_array", "json_array_length",
          "json_extract", "json_group_array", "json_group_object", "json_insert", "json_object", "json_patch",
          "json_quote", "json_remove", "json_replace", "json_set", "json_type", "json_valid", "julianday", "lag",
          "last_insert_rowid", "last_value", "lead", "length", "like", "likelihood", "likely", "ln", "log", "log10",
          "log2", "lower", "ltrim", "max", "min", "mod", "nth_value", "ntile", "nullif", "percent_rank", "pi", "pow",
          "power", "printf", "quote", "radians", "random", "randomblob", "rank", "replace", "round", "row_number",
          "rtrim", "sign", "sin", "sinh", "sqlite_version", "sqrt", "strftime", "substr", "substring", "sum", "tan",
          "tanh", "time", "total", "total_changes", "trim", "trunc", "typeof", "unicode", "unixepoch", "unlikely",
          "upper", "zeroblob",
          // called by the engine itself while it renames or drops a column or table
          "sqlite_rename_column", "sqlite_rename_table", "sqlite_rename_test", "sqlite_rename_quotefix",
          "sqlite_drop_column",
          // the module's
          "ora_sysdate", "ora_user", "to_char", "to_date", "ora_trim", "ora_substr", "ora_round", "ora_set_role",
          "ora_create_role", "ora_session", "ora_role_defined"})
      set.insert(QString::fromLatin1(n));
    return set;
  }();
  if (!name) return false;
  const QString n = QString::fromUtf8(name).toLower();
  if (kAllowed.contains(n)) return true;
  return n.startsWith(QStringLiteral("norva")) && n.contains(QStringLiteral("__"));
}

// Settings a session with host access may read.
bool readablePragma(const char* name) {
  static const QSet<QString> kReadable = {QStringLiteral("table_info"),  QStringLiteral("table_xinfo"),
                                          QStringLiteral("index_list"),  QStringLiteral("index_info"),
                                          QStringLiteral("index_xinfo"), QStringLiteral("foreign_key_list"),
                                          QStringLiteral("table_list")};
  return name && kReadable.contains(QString::fromUtf8(name).toLower());
}

// A table as the host names it: SCHEMA__TABLE reads SCHEMA.TABLE.
QString shownName(const char* table) {
  return QString::fromUtf8(table).replace(QStringLiteral("__"), QStringLiteral("."));
}

bool sameName(const char* name, const QString& expected) {
  return name && QString::fromUtf8(name).compare(expected, Qt::CaseInsensitive) == 0;
}

// What the statement asked for, as a refusal names it.
QString describe(int action, const char* a1, const char* a2) {
  const auto name = [](const char* n) { return n ? shownName(n) : QString(); };
  switch (action) {
    case SQLITE_READ: return name(a1);
    case SQLITE_INSERT: return QStringLiteral("inserting into %1").arg(name(a1));
    case SQLITE_UPDATE: return QStringLiteral("updating %1").arg(name(a1));
    case SQLITE_DELETE: return QStringLiteral("deleting from %1").arg(name(a1));
    case SQLITE_ALTER_TABLE: return QStringLiteral("ALTER TABLE %1").arg(name(a2));
    case SQLITE_ANALYZE: return QStringLiteral("ANALYZE");
    case SQLITE_PRAGMA: return QStringLiteral("PRAGMA %1").arg(QString::fromUtf8(a1 ? a1 : ""));
    case SQLITE_REINDEX: return QStringLiteral("REINDEX");
    case SQLITE_CREATE_INDEX:
    case SQLITE_CREATE_TEMP_INDEX: return QStringLiteral("CREATE INDEX %1").arg(name(a1));
    case SQLITE_CREATE_TABLE:
    case SQLITE_CREATE_TEMP_TABLE: return QStringLiteral("CREATE TABLE %1").arg(name(a1));
    case SQLITE_CREATE_TRIGGER:
    case SQLITE_CREATE_TEMP_TRIGGER: return QStringLiteral("CREATE TRIGGER %1").arg(name(a1));
    case SQLITE_CREATE_VIEW:
    case SQLITE_CREATE_TEMP_VIEW: return QStringLiteral("CREATE VIEW %1").arg(name(a1));
    case SQLITE_DROP_INDEX:
    case SQLITE_DROP_TEMP_INDEX: return QStringLiteral("DROP INDEX %1").arg(name(a1));
    case SQLITE_DROP_TABLE:
    case SQLITE_DROP_TEMP_TABLE: return QStringLiteral("DROP TABLE %1").arg(name(a1));
    case SQLITE_DROP_TRIGGER:
    case SQLITE_DROP_TEMP_TRIGGER: return QStringLiteral("DROP TRIGGER %1").arg(name(a1));
    case SQLITE_DROP_VIEW:
    case SQLITE_DROP_TEMP_VIEW: return QStringLiteral("DROP VIEW %1").arg(name(a1));
    default: return QStringLiteral("this statement");
  }
}

// The table or view whose definition an action changes, or nullptr.
const char* definedTable(int action, const char* a1, const char* a2) {
  switch (action) {
    case SQLITE_CREATE_TABLE:
    case SQLITE_CREATE_TEMP_TABLE:
    case SQLITE_DROP_TABLE:
    case SQLITE_DROP_TEMP_TABLE:
    case SQLITE_CREATE_VIEW:
    case SQLITE_CREATE_TEMP_VIEW:
    case SQLITE_DROP_VIEW:
    case SQLITE_DROP_TEMP_VIEW: return a1;
    case SQLITE_ALTER_TABLE:
    case SQLITE_CREATE_INDEX:
    case SQLITE_CREATE_TEMP_INDEX:
    case SQLITE_DROP_INDEX:
    case SQLITE_DROP_TEMP_INDEX:
    case SQLITE_CREATE_TRIGGER:
    case SQLITE_CREATE_TEMP_TRIGGER:
    case SQLITE_DROP_TRIGGER:
    case SQLITE_DROP_TEMP_TRIGGER: return a2;
    default: return nullptr;
  }
}

// The name of the index or trigger an action makes, or nullptr.
const char* madeObject(int action, const char* a1) {
  switch (action) {
    case SQLITE_CREATE_INDEX:
    case SQLITE_CREATE_TEMP_INDEX:
    case SQLITE_CREATE_TRIGGER:
    case SQLITE_CREATE_TEMP_TRIGGER: return a1;
    default: return nullptr;
  }
}

bool startsWith(const char* name, QLatin1String prefix) {
  return name && QString::fromUtf8(name).startsWith(prefix, Qt::CaseInsensitive);
}

// The planner's statistics tables (sqlite_stat1, and sqlite_stat2..4 of
// other builds of the engine).
bool statisticsTable(const char* name) { return startsWith(name, QLatin1String("sqlite_stat")); }

// Names a session gives to no object of its own: DUAL and the host tables
// (SCHEMA__TABLE, the role table and the scratch table among them). Names
// of the engine's own tables (sqlite_...) the engine itself refuses.
bool hostName(const char* name) {
  return name && (QString::fromUtf8(name).contains(QStringLiteral("__")) || sameName(name, QStringLiteral("DUAL")));
}

// Tables whose name and definition no session changes: those above and
// the engine's own.
bool fixedTable(const char* name) { return hostName(name) || startsWith(name, QLatin1String("sqlite_")); }

int refuse(State* s, const QString& reason) {
  s->refusal = reason;
  return SQLITE_DENY;
}

int authorize(void* data, int action, const char* a1, const char* a2, const char*, const char*) {
  auto* s = static_cast<State*>(data);
  if (s->internal > 0) return SQLITE_OK;
  if (s->access->enforce) {
    const bool statistics =
        action == SQLITE_ANALYZE ||
        ((action == SQLITE_INSERT || action == SQLITE_UPDATE || action == SQLITE_DELETE) && statisticsTable(a1)) ||
        statisticsTable(definedTable(action, a1, a2));
    if (statistics)
      return refuse(s, QStringLiteral("%1: a session writes no planner statistics").arg(describe(action, a1, a2)));
  }
  if (action != SQLITE_FUNCTION &&
      (sameName(a1, SqliteSession::RoleTable()) || sameName(a2, SqliteSession::RoleTable())))
    return refuse(s, QStringLiteral("the role table is not accessible"));
  switch (action) {
    case SQLITE_ATTACH:
    case SQLITE_DETACH:
      return refuse(s, QStringLiteral("a session attaches no database file (ATTACH, DETACH, VACUUM)"));
    case SQLITE_CREATE_VTABLE:
    case SQLITE_DROP_VTABLE: return refuse(s, QStringLiteral("a session creates or drops no virtual table"));
    case SQLITE_FUNCTION:
      if (allowedFunction(a2)) break;
      return refuse(
          s, QStringLiteral("the function %1 is not available in a session").arg(QString::fromUtf8(a2 ? a2 : "")));
    case SQLITE_READ:
      if (sameName(a1, QStringLiteral("dbstat")) || sameName(a1, QStringLiteral("sqlite_dbpage")))
        return refuse(s, QStringLiteral("%1 is not accessible").arg(QString::fromUtf8(a1)));
      break;
    default: break;
  }
  if (!s->access->open()) {
    switch (action) {
      case SQLITE_SELECT:
      case SQLITE_FUNCTION:
      case SQLITE_TRANSACTION:
      case SQLITE_SAVEPOINT:
      case SQLITE_RECURSIVE: return SQLITE_OK;
      case SQLITE_READ:
        if (sameName(a1, QStringLiteral("DUAL"))) return SQLITE_OK;
        break;
      default: break;
    }
    return refuse(s, QStringLiteral("%1 needs the role %2, which is not enabled in this session")
                         .arg(describe(action, a1, a2), SqliteSession::ApplicationRole()));
  }
  if (s->access->enforce) {
    // Once the database defines its role, DUAL and the host tables are what
    // the database's set-up made them, for every session, and nothing of a
    // session's own stands in for them.
    if (fixedTable(definedTable(action, a1, a2)) || hostName(madeObject(action, a1)))
      return refuse(s, QStringLiteral("%1: the names and definitions of DUAL and the host tables are fixed")
                           .arg(describe(action, a1, a2)));
    if (action == SQLITE_ALTER_TABLE && sameName(a1, QStringLiteral("temp")))
      return refuse(s, QStringLiteral("%1: a session alters no temporary table (a rename could take the name of DUAL "
                                      "or a host table)")
                           .arg(describe(action, a1, a2)));
    if ((action == SQLITE_INSERT || action == SQLITE_UPDATE || action == SQLITE_DELETE) &&
        sameName(a1, QStringLiteral("DUAL")))
      return refuse(s, QStringLiteral("DUAL is read-only"));
  }
  if (action == SQLITE_PRAGMA && !readablePragma(a1))
    return refuse(s, QStringLiteral("PRAGMA %1 is not available in a session").arg(QString::fromUtf8(a1 ? a1 : "")));
  return SQLITE_OK;
}

// --- session routines ---
//
// Each routine first checks the role, as the authorizer does for a new
// statement: a session without it neither sets nor reads its state.

bool roleRefused(sqlite3_context* ctx, const char* routine) {
  if (state(ctx)->access->open()) return false;
  resultError(ctx, QStringLiteral("%1: the role %2 is not enabled in this session")
                       .arg(QLatin1String(routine), SqliteSession::ApplicationRole()));
  return true;
}

void setNlsParameters(sqlite3_context* ctx, int, sqlite3_value**) {
  if (roleRefused(ctx, "NORVA.SET_NLS_PARAMETERS")) return;
  sqlite3_result_null(ctx);
}

void setEmpresa(sqlite3_context* ctx, int, sqlite3_value** argv) {
  if (roleRefused(ctx, "NORVA.PKG_NORVA.SET_EMPRESA")) return;
  state(ctx)->company = sqlite3_value_type(argv[0]) == SQLITE_NULL ? 0.0 : sqlite3_value_double(argv[0]);
  sqlite3_result_null(ctx);
}

void getEmpresa(sqlite3_context* ctx, int, sqlite3_value**) {
  if (roleRefused(ctx, "NORVA.PKG_NORVA.GET_EMPRESA")) return;
  const double c = state(ctx)->company;
  if (std::trunc(c) == c && std::fabs(c) < 9.0e15)
    sqlite3_result_int64(ctx, static_cast<sqlite3_int64>(c));
  else
    sqlite3_result_double(ctx, c);
}

void permissaoEmpresa(sqlite3_context* ctx, int, sqlite3_value** argv) {
  if (roleRefused(ctx, "NORVA.PERMISSAO_EMPRESA")) return;
  State* s = state(ctx);
  if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
    sqlite3_result_int(ctx, 0);
    return;
  }
  sqlite3_stmt* stmt = nullptr;
  if (sqlite3_prepare_v2(s->db, "SELECT 1 FROM main.NORVA__USUARIO_EMPRESA WHERE USUARIO = ?1 AND CODIGO_EMPRESA = ?2",
                         -1, &stmt, nullptr) != SQLITE_OK) {
    resultError(ctx, QStringLiteral("NORVA.PERMISSAO_EMPRESA: %1").arg(QString::fromUtf8(sqlite3_errmsg(s->db))));
    return;
  }
  const QByteArray user = s->user.toUtf8();
  sqlite3_bind_text(stmt, 1, user.constData(), static_cast<int>(user.size()), SQLITE_TRANSIENT);
  sqlite3_bind_double(stmt, 2, sqlite3_value_double(argv[0]));
  const int rc = sqlite3_step(stmt);
  sqlite3_finalize(stmt);
  if (rc != SQLITE_ROW && rc != SQLITE_DONE) {
    resultError(ctx, QStringLiteral("NORVA.PERMISSAO_EMPRESA: %1").arg(QString::fromUtf8(sqlite3_errmsg(s->db))));
    return;
  }
  sqlite3_result_int(ctx, rc == SQLITE_ROW ? 1 : 0);
}

// --- roles ---

// The session on db; the role statements reach it through the connection
// profile, which knows the handle only.
State* sessionOf(sqlite3* db, const char* statement) {
  std::lock_guard<std::mutex> lock(registryMutex);
  State* s = registry().value(db);
  if (!s)
    throw r01::data::DataError(QStringLiteral("%1: the connection has no host session").arg(QLatin1String(statement)));
  return s;
}

void roleDefined(sqlite3_context* ctx, int, sqlite3_value** argv) {
  State* s = state(ctx);
  Internal internal(s);
  bool found = false;
  if (roleTableExists(s->db))
    run(s->db, "SELECT 1 FROM main.NORVA__ROLE_SENHA WHERE ROLE_NAME = ?1", {text(argv[0]).toUpper().toUtf8()},
        [&](sqlite3_stmt*) { found = true; });
  sqlite3_result_int(ctx, found ? 1 : 0);
}

void destroyState(void* p) {
  auto* s = static_cast<State*>(p);
  {
    std::lock_guard<std::mutex> lock(registryMutex);
    registry().remove(s->db);
  }
  delete s;
}

}  // namespace

void SqliteSession::Install(sqlite3* db, const r01::data::ConnectionParams& params) {
  auto* s = new State;
  s->db = db;
  s->user = params.Value(QStringLiteral("User_Name")).toUpper();
  // The state is owned by this function's registration: freed when the connection closes.
  if (sqlite3_create_function_v2(
          db, "ORA_SESSION", 0, SQLITE_UTF8, s,
          [](sqlite3_context* c, int, sqlite3_value**) { sqlite3_result_null(c); }, nullptr, nullptr,
          destroyState) != SQLITE_OK) {
    delete s;
    throw r01::data::DataError(
        QStringLiteral("Cannot set up the host session: %1").arg(QString::fromUtf8(sqlite3_errmsg(db))));
  }
  {
    std::lock_guard<std::mutex> lock(registryMutex);
    registry().insert(db, s);
  }
  struct Fn {
    const char* name;
    int args;
    void (*fn)(sqlite3_context*, int, sqlite3_value**);
  };
  const Fn functions[] = {
      {"NORVA__SET_NLS_PARAMETERS", 0, setNlsParameters},
      {"NORVA__PKG_NORVA__SET_EMPRESA", 1, setEmpresa},
      {"NORVA__PKG_NORVA__GET_EMPRESA", 0, getEmpresa},
      {"NORVA__PERMISSAO_EMPRESA", 1, permissaoEmpresa},
      {"ORA_ROLE_DEFINED", 1, roleDefined},
  };
  for (const Fn& f : functions) {
    if (sqlite3_create_function_v2(db, f.name, f.args, SQLITE_UTF8, s, f.fn, nullptr, nullptr, nullptr) != SQLITE_OK)
      throw r01::data::DataError(QStringLiteral("Cannot register %1: %2")
                                     .arg(QString::fromLatin1(f.name), QString::fromUtf8(sqlite3_errmsg(db))));
  }
  char* err = nullptr;
  if (sqlite3_exec(db,
                   "CREATE TEMP TABLE IF NOT EXISTS NORVA__CLAUSULA_IN (CHAVE NUMBER(10), CARACTER VARCHAR2(4000), "
                   "NUMERO NUMBER);"
                   "CREATE INDEX IF NOT EXISTS temp.IX_CLAUSULA_CHAVE ON NORVA__CLAUSULA_IN (CHAVE);",
                   nullptr, nullptr, &err) != SQLITE_OK) {
    const QString message = QString::fromUtf8(err ? err : "unknown error");
    sqlite3_free(err);
    throw r01::data::DataError(QStringLiteral("Cannot create the session scratch table: %1").arg(message));
  }
  if (roleTableExists(db))
    run(db, "SELECT 1 FROM main.NORVA__ROLE_SENHA LIMIT 1", {}, [&](sqlite3_stmt*) { s->access->enforce = true; });
  sqlite3_set_authorizer(db, authorize, s);
}

void SqliteSession::CreateRole(sqlite3* db, const QString& roleName, const std::optional<QString>& rolePassword) {
  using r01::data::DataError;
  State* s = sessionOf(db, "CREATE ROLE");
  const QString role = roleName.toUpper();
  const QString password = rolePassword.value_or(QString());
  if (role.isEmpty() || password.isEmpty())
    throw DataError(QStringLiteral("CREATE ROLE needs a role name and a password"));
  Internal internal(s);
  if (run(s->db,
          "CREATE TABLE IF NOT EXISTS main.NORVA__ROLE_SENHA (ROLE_NAME VARCHAR2(30) PRIMARY KEY, SALT BLOB NOT NULL, "
          "ITERATIONS NUMBER(10) NOT NULL, CHAVE BLOB NOT NULL)",
          {}, [](sqlite3_stmt*) {}) != SQLITE_OK)
    throw DataError(QStringLiteral("CREATE ROLE: %1").arg(QString::fromUtf8(sqlite3_errmsg(s->db))));
  bool exists = false;
  run(s->db, "SELECT 1 FROM main.NORVA__ROLE_SENHA WHERE ROLE_NAME = ?1", {role.toUtf8()},
      [&](sqlite3_stmt*) { exists = true; });
  if (exists) throw DataError(QStringLiteral("role '%1' already exists").arg(role));
  const QByteArray salt = RoleSecret::NewSalt();
  const QByteArray key = RoleSecret::Derive(password, salt, RoleSecret::kIterations);
  sqlite3_stmt* stmt = nullptr;
  sqlite3_prepare_v2(s->db,
                     "INSERT INTO main.NORVA__ROLE_SENHA (ROLE_NAME, SALT, ITERATIONS, CHAVE) VALUES (?1, ?2, ?3, ?4)",
                     -1, &stmt, nullptr);
  const QByteArray r = role.toUtf8();
  sqlite3_bind_text(stmt, 1, r.constData(), static_cast<int>(r.size()), SQLITE_TRANSIENT);
  sqlite3_bind_blob(stmt, 2, salt.constData(), static_cast<int>(salt.size()), SQLITE_TRANSIENT);
  sqlite3_bind_int(stmt, 3, RoleSecret::kIterations);
  sqlite3_bind_blob(stmt, 4, key.constData(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
  const int rc = sqlite3_step(stmt);
  sqlite3_finalize(stmt);
  if (rc != SQLITE_DONE)
    throw DataError(QStringLiteral("CREATE ROLE: %1").arg(QString::fromUtf8(sqlite3_errmsg(s->db))));
  s->access->enforce = true;
}

void SqliteSession::SetRole(sqlite3* db, const QString& roleName, const std::optional<QString>& password) {
  using r01::data::DataError;
  State* s = sessionOf(db, "SET ROLE");
  // Whatever the outcome, statements prepared before it are prepared anew
  // (installing the authorizer expires them), so the authorizer sees the
  // new state of the role for each of them.
  struct Expire {
    State* s;
    ~Expire() { sqlite3_set_authorizer(s->db, authorize, s); }
  } expire{s};
  const QString role = roleName.toUpper();
  s->access->roleEnabled = false;
  if (role == u"NONE") return;
  if (role != ApplicationRole())
    throw DataError(QStringLiteral("role '%1' cannot be enabled: %2 is the only role of this database")
                        .arg(role, ApplicationRole()));
  Internal internal(s);
  QByteArray salt, key;
  int iterations = 0;
  bool found = false;
  if (roleTableExists(s->db)) {
    run(s->db, "SELECT SALT, ITERATIONS, CHAVE FROM main.NORVA__ROLE_SENHA WHERE ROLE_NAME = ?1", {role.toUtf8()},
        [&](sqlite3_stmt* st) {
          found = true;
          salt = QByteArray(static_cast<const char*>(sqlite3_column_blob(st, 0)), sqlite3_column_bytes(st, 0));
          iterations = sqlite3_column_int(st, 1);
          key = QByteArray(static_cast<const char*>(sqlite3_column_blob(st, 2)), sqlite3_column_bytes(st, 2));
        });
  }
  if (!found) throw DataError(QStringLiteral("role '%1' does not exist").arg(role));
  if (!password || !RoleSecret::Verify(*password, salt, iterations, key))
    throw DataError(QStringLiteral("missing or invalid password for role '%1'").arg(role));
  s->access->roleEnabled = true;
}

void SqliteSession::RefuseCreateRole(sqlite3*, const QString&, const std::optional<QString>&) {
  throw r01::data::DataError(
      QStringLiteral("CREATE ROLE is not allowed in a session: the role %1 is defined when the database is built")
          .arg(ApplicationRole()));
}

std::function<bool()> SqliteSession::RoleCheck(sqlite3* db) {
  std::shared_ptr<const Access> access = sessionOf(db, "the role check")->access;
  return [access] { return access->open(); };
}

QString SqliteSession::TakeRefusal(sqlite3* db) {
  std::lock_guard<std::mutex> lock(registryMutex);
  State* s = registry().value(db);
  if (!s) return {};
  QString r = s->refusal;
  s->refusal.clear();
  return r;
}

}  // namespace r01::hostdb
