#include "platform/data/PgConnection.h"

#include "platform/data/ConnectionParams.h"
#include "platform/data/DataError.h"
#include "platform/data/PgStatement_p.h"

#include <QDateTime>
#include <QRegularExpression>
#include <QTimeZone>

#include <libpq-fe.h>

#include <poll.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <utility>

namespace r01::data {

namespace {

PgConnection::Profile& profileStorage() {
  static PgConnection::Profile profile;
  return profile;
}

// The value of keyword in a connection text (key-value or URI); empty when
// the text does not set it or cannot be read.
QString textOption(const QByteArray& conninfo, const char* keyword) {
  QString value;
  char* error = nullptr;
  if (PQconninfoOption* options = PQconninfoParse(conninfo.constData(), &error)) {
    for (PQconninfoOption* o = options; o->keyword; ++o)
      if (o->val && *o->val && qstrcmp(o->keyword, keyword) == 0) value = QString::fromUtf8(o->val);
    PQconninfoFree(options);
  }
  PQfreemem(error);
  return value;
}

// The secrets a connection text and the parameters carry, for masking them
// out of libpq's messages (a malformed text may be echoed in part).
QStringList secretsOf(const QByteArray& conninfo, const QString& password) {
  QStringList secrets;
  if (!password.isEmpty()) secrets << password;
  const QString own = textOption(conninfo, "password");
  if (!own.isEmpty()) secrets << own;
  return secrets;
}

// Connects without blocking past seconds (0: no bound) for the whole
// sequence, every address and host included: libpq's own connect_timeout
// bounds each address alone and rounds 1 up to 2. On a timeout the handle
// comes back unconnected and *timedOut is set.
pg_conn* connectWithin(const char* const* keys, const char* const* values, int seconds, bool* timedOut) {
  using Clock = std::chrono::steady_clock;
  pg_conn* conn = PQconnectStartParams(keys, values, 1);
  if (!conn || PQstatus(conn) == CONNECTION_BAD) return conn;
  const Clock::time_point deadline = Clock::now() + std::chrono::seconds(seconds);
  PostgresPollingStatusType state = PGRES_POLLING_WRITING;  // as libpq asks before the first poll
  while (state != PGRES_POLLING_OK && state != PGRES_POLLING_FAILED) {
    int waitMs = -1;
    if (seconds > 0) {
      const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
      if (left <= 0) {
        *timedOut = true;
        return conn;
      }
      waitMs = static_cast<int>(left);
    }
    pollfd socket{PQsocket(conn), static_cast<short>(state == PGRES_POLLING_READING ? POLLIN : POLLOUT), 0};
    if (socket.fd < 0) return conn;  // libpq has given up: PQstatus is not OK
    const int ready = ::poll(&socket, 1, waitMs);
    if (ready < 0 && errno != EINTR) return conn;  // PQstatus is not OK: the caller reports libpq's message
    if (ready > 0) state = PQconnectPoll(conn);
  }
  return conn;
}

// The workstation's time zone as the server knows it: its name, or for a
// server without that name (the caller's second try) the offset in hours,
// east positive, which holds until the next change of summer time.
QString workstationZone(bool byName) {
  static const QRegularExpression kPlainName(QStringLiteral("^[A-Za-z0-9_+/-]{1,64}$"));
  const QString name = QString::fromUtf8(QTimeZone::systemTimeZoneId());
  if (byName && kPlainName.match(name).hasMatch()) return name;
  return QString::number(QDateTime::currentDateTime().offsetFromUtc() / 3600.0, 'f', 2);
}

// The session's set-up, one round trip of plain statements: every setting
// the module's statements and the driver depend on, explicitly, so that
// what a login keeps for itself (ALTER ROLE ... SET, also IN DATABASE)
// changes nothing; then every other setting the login's own role set goes
// back to the database's value (ALTER DATABASE ... SET) or, without one,
// the built-in value. Database-wide settings, the server's file and the
// connection text's options stay in force. The last statement reads the
// settings list only when the login keeps settings at all (a one-time
// filter); a new session pays for its catalog look-ups, a few milliseconds.
QString sessionSetup(int serverVersion, int statementTimeout, int lockTimeout, const QString& zone) {
  QString sql = QStringLiteral(
                    // Date-times, intervals, numbers, texts and bytes as the driver reads and writes them.
                    "SET DateStyle = 'ISO, YMD';\n"
                    "SET IntervalStyle = 'postgres';\n"
                    "SET client_encoding = 'UTF8';\n"
                    "SET standard_conforming_strings = on;\n"
                    // "x = NULL" is never true, as in Oracle.
                    "SET transform_null_equals = off;\n"
                    "SET extra_float_digits = 1;\n"
                    "SET bytea_output = 'hex';\n"
                    // Every name of the module's statements is schema-qualified; the
                    // built-ins come from pg_catalog, and a temporary table shadows nothing.
                    "SET search_path = pg_catalog, pg_temp;\n"
                    // SYSDATE is the statement's time in the workstation's zone, as the
                    // module compares it with the workstation's clock.
                    "SET TimeZone = '%1';\n"
                    // The scratch rows are written; each statement commits on its own.
                    "SET default_transaction_read_only = off;\n"
                    "SET default_transaction_isolation = 'read committed';\n"
                    "SET default_transaction_deferrable = off;\n"
                    "SET row_security = on;\n"
                    // The session lives as long as the module keeps it.
                    "SET idle_in_transaction_session_timeout = 0;\n")
                    .arg(zone);
  if (serverVersion >= 140000) sql += QStringLiteral("SET idle_session_timeout = 0;\n");
  sql += QStringLiteral("SET lock_timeout = '%1s';\nSET statement_timeout = '%2s';\n")
             .arg(lockTimeout)
             .arg(statementTimeout);
  sql += QStringLiteral(
      "SELECT pg_catalog.set_config(g.name,\n"
      "         coalesce((SELECT pg_catalog.substr(c, pg_catalog.length(g.name) + 2)\n"
      "                     FROM pg_catalog.pg_db_role_setting d, pg_catalog.unnest(d.setconfig) c\n"
      "                    WHERE d.setrole = 0\n"
      "                      AND d.setdatabase = (SELECT oid FROM pg_catalog.pg_database\n"
      "                                            WHERE datname = pg_catalog.current_database())\n"
      "                      AND pg_catalog.lower(pg_catalog.split_part(c, '=', 1)) = pg_catalog.lower(g.name)\n"
      "                    LIMIT 1),\n"
      "                  g.boot_val), false)\n"
      "  FROM pg_catalog.pg_settings g\n"
      " WHERE g.source IN ('user', 'database user') AND g.context = 'user'\n"
      "   AND EXISTS (SELECT FROM pg_catalog.pg_db_role_setting r\n"
      "                WHERE r.setrole = pg_catalog.to_regrole(pg_catalog.quote_ident(session_user)))");
  return sql;
}

QString masked(QString message, const QStringList& secrets) {
  for (const QString& s : secrets) message.replace(s, QStringLiteral("***"));
  return message;
}

bool isSessionLost(pg_conn* conn, const QByteArray& sqlState) {
  return PQstatus(conn) == CONNECTION_BAD || sqlState.startsWith("08") || sqlState == "57P01" || sqlState == "57P02" ||
         sqlState == "57P03";
}

}  // namespace

void PgConnection::InstallProfile(Profile profile) { profileStorage() = std::move(profile); }
const PgConnection::Profile& PgConnection::CurrentProfile() { return profileStorage(); }

PgConnection::PgConnection(const ConnectionParams& params)
    : dialect_(CurrentProfile().catalog, CurrentProfile().roles),
      statementTimeout_(params.Seconds(ConnectionParams::kStatementTimeout)),
      lockTimeout_(params.Seconds(ConnectionParams::kLockTimeout)) {
  const QByteArray database = params.Value(QStringLiteral("Database")).trimmed().toUtf8();
  const QByteArray user = params.Value(QStringLiteral("User_Name")).toUtf8();
  const QString passwordText = params.Value(QStringLiteral("Password"));
  const QByteArray password = passwordText.toUtf8();
  // ConnectTimeout wins, as User_Name and Password do; without it the
  // text's own connect_timeout, else the default.
  int connectTimeout = params.Seconds(ConnectionParams::kConnectTimeout);
  QString connectTimeoutSource = ConnectionParams::WhereSet(ConnectionParams::kConnectTimeout);
  if (!params.Has(QLatin1String(ConnectionParams::kConnectTimeout.name))) {
    const QString own = textOption(database, "connect_timeout");
    if (const std::optional<int> seconds = ConnectionParams::ParseSeconds(own.trimmed())) {
      connectTimeout = *seconds;
      connectTimeoutSource = QStringLiteral("connect_timeout in the connection text");
    }
  }
  // Later keywords override what the expanded connection text says.
  std::vector<const char*> keys{"dbname"};
  std::vector<const char*> values{database.constData()};
  if (!user.isEmpty()) {
    keys.push_back("user");
    values.push_back(user.constData());
  }
  if (!password.isEmpty()) {
    keys.push_back("password");
    values.push_back(password.constData());
  }
  for (const auto& [k, v] : {std::pair{"client_encoding", "UTF8"}, std::pair{"application_name", "r01"}}) {
    keys.push_back(k);
    values.push_back(v);
  }
  keys.push_back(nullptr);
  values.push_back(nullptr);
  bool timedOut = false;
  conn_ = connectWithin(keys.data(), values.data(), connectTimeout, &timedOut);
  if (!conn_ || PQstatus(conn_) != CONNECTION_OK) {
    const QString message =
        timedOut ? QStringLiteral("timeout expired after %1 s (%2)").arg(connectTimeout).arg(connectTimeoutSource)
        : conn_  ? QString::fromUtf8(PQerrorMessage(conn_)).trimmed()
                 : QStringLiteral("out of memory");
    PQfinish(conn_);
    conn_ = nullptr;
    throw ConnectionError(QStringLiteral("Cannot connect to the PostgreSQL server: %1")
                              .arg(masked(message, secretsOf(database, passwordText))));
  }
  // The server's notices (NOTICE, WARNING) are not errors; nothing prints them.
  PQsetNoticeProcessor(
      conn_, [](void*, const char*) {}, nullptr);
  // From here a terminating signal cancels what the session runs.
  cancel_.handle = PQgetCancel(conn_);
  cancel_.cancel = [](CancelRegistry::Target* self) noexcept {
    char error[256];
    if (PGcancel* c = static_cast<CancelTarget*>(self)->handle) PQcancel(c, error, sizeof error);
  };
  if (cancel_.handle) CancelRegistry::Add(&cancel_);
  try {
    try {
      Exec(sessionSetup(PQserverVersion(conn_), statementTimeout_, lockTimeout_, workstationZone(true)));
    } catch (const StatementError& e) {
      // A server that does not know the zone's name (nothing was set: the
      // statements ran as one) gets its offset.
      if (e.sqlState() != u"22023" || !e.driverMessage().contains(QStringLiteral("zone"), Qt::CaseInsensitive)) throw;
      Exec(sessionSetup(PQserverVersion(conn_), statementTimeout_, lockTimeout_, workstationZone(false)));
    }
    if (CurrentProfile().setup) CurrentProfile().setup(*this, params);
  } catch (const StatementError& e) {
    release();
    throw ConnectionError(QStringLiteral("Cannot set up the PostgreSQL session: %1").arg(e.driverMessage()),
                          e.driverCode());
  } catch (...) {
    release();
    throw;
  }
}

PgConnection::~PgConnection() { release(); }

void PgConnection::release() noexcept {
  CancelRegistry::Remove(&cancel_);
  if (cancel_.handle) PQfreeCancel(cancel_.handle);
  cancel_.handle = nullptr;
  if (conn_) PQfinish(conn_);
  conn_ = nullptr;
}

std::unique_ptr<DriverStatement> PgConnection::Prepare(const TranslatedStatement& statement, const QString& shownText) {
  if (statement.text.trimmed().isEmpty()) throw StatementError(QStringLiteral("The statement is empty"), 0, shownText);
  return std::make_unique<PgStatement>(*this, statement, shownText);
}

void PgConnection::Fail(pg_result* result, const TranslatedStatement* source, const QString& shown) {
  const auto field = [result](int code) {
    const char* v = result ? PQresultErrorField(result, code) : nullptr;
    return v ? QByteArray(v) : QByteArray();
  };
  const QByteArray state = field(PG_DIAG_SQLSTATE);
  QString message = QString::fromUtf8(field(PG_DIAG_MESSAGE_PRIMARY));
  if (message.isEmpty()) message = QString::fromUtf8(PQerrorMessage(conn_)).trimmed();
  const QString detail = QString::fromUtf8(field(PG_DIAG_MESSAGE_DETAIL));
  if (!detail.isEmpty()) message += QStringLiteral(": ") + detail;
  const QByteArray position = field(PG_DIAG_STATEMENT_POSITION);
  PQclear(result);
  if (source) message = source->callerMessage(message);
  if (isSessionLost(conn_, state)) {
    throw ConnectionError(QStringLiteral("Lost the connection to the PostgreSQL server: %1%2")
                              .arg(message, state.isEmpty()
                                                ? QString()
                                                : QStringLiteral(" (SQLSTATE %1)").arg(QString::fromLatin1(state))));
  }
  int pos = -1;
  if (!position.isEmpty() && source) pos = source->sourceOffset(position.toInt() - 1);
  throw StatementError(limitMessage(state, message), QString::fromLatin1(state), shown, pos);
}

QString PgConnection::limitMessage(const QByteArray& state, const QString& message) const {
  // The server's messages are in its own language; the English ones are
  // recognised, any other keeps its text and names the limit beside it.
  using P = ConnectionParams;
  if (state == "57014" && statementTimeout_ > 0) {
    if (message.contains(QStringLiteral("statement timeout")))
      return QStringLiteral("The statement ran longer than %1 s (%2) and was cancelled")
          .arg(statementTimeout_)
          .arg(P::WhereSet(P::kStatementTimeout));
    if (!message.contains(QStringLiteral("user request")))
      return QStringLiteral("%1 (the statement timeout is %2 s: %3)")
          .arg(message)
          .arg(statementTimeout_)
          .arg(P::WhereSet(P::kStatementTimeout));
  }
  if (state == "55P03" && lockTimeout_ > 0) {
    if (message.contains(QStringLiteral("lock timeout")))
      return QStringLiteral(
                 "The statement waited longer than %1 s for a lock another session holds (%2) and was "
                 "cancelled")
          .arg(lockTimeout_)
          .arg(P::WhereSet(P::kLockTimeout));
    return QStringLiteral("%1 (the lock timeout is %2 s: %3)")
        .arg(message)
        .arg(lockTimeout_)
        .arg(P::WhereSet(P::kLockTimeout));
  }
  return message;
}

QByteArray PgConnection::PreparedName(const TranslatedStatement& source, const std::vector<unsigned>& types,
                                      const QString& shown) {
  QByteArray key = source.text.toUtf8();
  const qsizetype textLength = key.size();
  key += '\0';
  for (unsigned t : types) key += QByteArray::number(t) + ',';
  if (auto it = prepared_.constFind(key); it != prepared_.constEnd()) return *it;
  const QByteArray name = "r01_" + QByteArray::number(prepared_.size() + 1);
  std::vector<Oid> oids(types.begin(), types.end());
  pg_result* r = PQprepare(conn_, name.constData(), QByteArray(key.constData(), textLength).constData(),
                           static_cast<int>(oids.size()), oids.data());
  if (PQresultStatus(r) != PGRES_COMMAND_OK) Fail(r, &source, shown);
  PQclear(r);
  ++prepareCount_;
  prepared_.insert(key, name);
  return name;
}

void PgConnection::Exec(const QString& sql) {
  pg_result* r = PQexec(conn_, sql.toUtf8().constData());
  const ExecStatusType status = PQresultStatus(r);
  if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) Fail(r, nullptr, sql);
  PQclear(r);
}

void PgConnection::StartTransaction() { Exec(QStringLiteral("BEGIN")); }
void PgConnection::Commit() { Exec(QStringLiteral("COMMIT")); }
void PgConnection::Rollback() { Exec(QStringLiteral("ROLLBACK")); }

int PgConnection::BackendPid() const { return PQbackendPID(conn_); }

}  // namespace r01::data
