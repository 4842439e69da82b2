#include "SqliteSession.h"

#include "ConnectionParams.h"
#include "DataError.h"
#include "RoleSecret.h"

#include <QHash>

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
  run(db, "SELECT 1 FROM sqlite_schema WHERE type = 'table' AND name = 'NORVA__ROLE_SENHA'", {},
      [&](sqlite3_stmt*) { exists = true; });
  return exists;
}

int authorize(void* data, int action, const char* a1, const char* a2, const char*, const char*) {
  auto* s = static_cast<State*>(data);
  if (s->internal > 0) return SQLITE_OK;
  const char* table = nullptr;
  switch (action) {
    case SQLITE_READ:
    case SQLITE_INSERT:
    case SQLITE_UPDATE:
    case SQLITE_DELETE: table = a1; break;
    case SQLITE_DROP_TABLE:
    case SQLITE_DROP_TEMP_TABLE: table = a1; break;
    default: return SQLITE_OK;
  }
  (void)a2;
  if (!table) return SQLITE_OK;
  const QString name = QString::fromUtf8(table);
  if (name.compare(SqliteSession::RoleTable(), Qt::CaseInsensitive) == 0) {
    s->refusal = QStringLiteral("the role table is not accessible");
    return SQLITE_DENY;
  }
  if (!s->access->open() && name.contains(QStringLiteral("__"))) {
    s->refusal = QStringLiteral("%1 needs the role NORVA_USER, which is not enabled in this session")
                     .arg(QString(name).replace(QStringLiteral("__"), QStringLiteral(".")));
    return SQLITE_DENY;
  }
  return SQLITE_OK;
}

// --- session routines ---

void setNlsParameters(sqlite3_context* ctx, int, sqlite3_value**) { sqlite3_result_null(ctx); }

void setEmpresa(sqlite3_context* ctx, int, sqlite3_value** argv) {
  state(ctx)->company = sqlite3_value_type(argv[0]) == SQLITE_NULL ? 0.0 : sqlite3_value_double(argv[0]);
  sqlite3_result_null(ctx);
}

void getEmpresa(sqlite3_context* ctx, int, sqlite3_value**) {
  const double c = state(ctx)->company;
  if (std::trunc(c) == c && std::fabs(c) < 9.0e15)
    sqlite3_result_int64(ctx, static_cast<sqlite3_int64>(c));
  else
    sqlite3_result_double(ctx, c);
}

void permissaoEmpresa(sqlite3_context* ctx, int, sqlite3_value** argv) {
  State* s = state(ctx);
  if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
    sqlite3_result_int(ctx, 0);
    return;
  }
  sqlite3_stmt* stmt = nullptr;
  if (sqlite3_prepare_v2(s->db, "SELECT 1 FROM NORVA__USUARIO_EMPRESA WHERE USUARIO = ?1 AND CODIGO_EMPRESA = ?2", -1,
                         &stmt, nullptr) != SQLITE_OK) {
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
    run(s->db, "SELECT 1 FROM NORVA__ROLE_SENHA WHERE ROLE_NAME = ?1", {text(argv[0]).toUpper().toUtf8()},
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
    run(db, "SELECT 1 FROM NORVA__ROLE_SENHA LIMIT 1", {}, [&](sqlite3_stmt*) { s->access->enforce = true; });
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
          "CREATE TABLE IF NOT EXISTS NORVA__ROLE_SENHA (ROLE_NAME VARCHAR2(30) PRIMARY KEY, SALT BLOB NOT NULL, "
          "ITERATIONS NUMBER(10) NOT NULL, CHAVE BLOB NOT NULL)",
          {}, [](sqlite3_stmt*) {}) != SQLITE_OK)
    throw DataError(QStringLiteral("CREATE ROLE: %1").arg(QString::fromUtf8(sqlite3_errmsg(s->db))));
  bool exists = false;
  run(s->db, "SELECT 1 FROM NORVA__ROLE_SENHA WHERE ROLE_NAME = ?1", {role.toUtf8()},
      [&](sqlite3_stmt*) { exists = true; });
  if (exists) throw DataError(QStringLiteral("role '%1' already exists").arg(role));
  const QByteArray salt = RoleSecret::NewSalt();
  const QByteArray key = RoleSecret::Derive(password, salt, RoleSecret::kIterations);
  sqlite3_stmt* stmt = nullptr;
  sqlite3_prepare_v2(s->db,
                     "INSERT INTO NORVA__ROLE_SENHA (ROLE_NAME, SALT, ITERATIONS, CHAVE) VALUES (?1, ?2, ?3, ?4)", -1,
                     &stmt, nullptr);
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
  const QString role = roleName.toUpper();
  if (role == u"NONE") {
    s->access->roleEnabled = false;
    return;
  }
  Internal internal(s);
  QByteArray salt, key;
  int iterations = 0;
  bool found = false;
  if (roleTableExists(s->db)) {
    run(s->db, "SELECT SALT, ITERATIONS, CHAVE FROM NORVA__ROLE_SENHA WHERE ROLE_NAME = ?1", {role.toUtf8()},
        [&](sqlite3_stmt* st) {
          found = true;
          salt = QByteArray(static_cast<const char*>(sqlite3_column_blob(st, 0)), sqlite3_column_bytes(st, 0));
          iterations = sqlite3_column_int(st, 1);
          key = QByteArray(static_cast<const char*>(sqlite3_column_blob(st, 2)), sqlite3_column_bytes(st, 2));
        });
  }
  if (!found) throw DataError(QStringLiteral("role '%1' does not exist").arg(role));
  if (!password || !RoleSecret::Verify(*password, salt, iterations, key)) {
    s->access->roleEnabled = false;
    throw DataError(QStringLiteral("missing or invalid password for role '%1'").arg(role));
  }
  s->access->roleEnabled = true;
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
