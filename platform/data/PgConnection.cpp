#include "PgConnection.h"

#include "ConnectionParams.h"
#include "DataError.h"
#include "PgStatement.h"

#include <libpq-fe.h>

#include <cstdlib>
#include <utility>

namespace r01::data {

namespace {

PgConnection::Profile& profileStorage() {
  static PgConnection::Profile profile;
  return profile;
}

// The secrets a connection text and the parameters carry, for masking them
// out of libpq's messages (a malformed text may be echoed in part).
QStringList secretsOf(const QByteArray& conninfo, const QString& password) {
  QStringList secrets;
  if (!password.isEmpty()) secrets << password;
  char* error = nullptr;
  if (PQconninfoOption* options = PQconninfoParse(conninfo.constData(), &error)) {
    for (PQconninfoOption* o = options; o->keyword; ++o)
      if (o->val && *o->val && qstrcmp(o->keyword, "password") == 0) secrets << QString::fromUtf8(o->val);
    PQconninfoFree(options);
  }
  PQfreemem(error);
  return secrets;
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

PgConnection::PgConnection(const ConnectionParams& params) : dialect_(CurrentProfile().catalog) {
  const QByteArray database = params.Value(QStringLiteral("Database")).trimmed().toUtf8();
  const QByteArray user = params.Value(QStringLiteral("User_Name")).toUtf8();
  const QString passwordText = params.Value(QStringLiteral("Password"));
  const QByteArray password = passwordText.toUtf8();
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
  conn_ = PQconnectdbParams(keys.data(), values.data(), 1);
  if (!conn_ || PQstatus(conn_) != CONNECTION_OK) {
    const QString message =
        conn_ ? QString::fromUtf8(PQerrorMessage(conn_)).trimmed() : QStringLiteral("out of memory");
    PQfinish(conn_);
    conn_ = nullptr;
    throw ConnectionError(QStringLiteral("Cannot connect to the PostgreSQL server: %1")
                              .arg(masked(message, secretsOf(database, passwordText))));
  }
  // The server's notices (NOTICE, WARNING) are not errors; nothing prints them.
  PQsetNoticeProcessor(
      conn_, [](void*, const char*) {}, nullptr);
  try {
    // Date-times come back as the canonical "YYYY-MM-DD HH:MM:SS" text.
    Exec(QStringLiteral("SET datestyle = 'ISO, YMD'"));
    if (CurrentProfile().setup) CurrentProfile().setup(*this, params);
  } catch (const StatementError& e) {
    PQfinish(conn_);
    conn_ = nullptr;
    throw ConnectionError(QStringLiteral("Cannot set up the PostgreSQL session: %1").arg(e.driverMessage()),
                          e.driverCode());
  } catch (...) {
    PQfinish(conn_);
    conn_ = nullptr;
    throw;
  }
}

PgConnection::~PgConnection() {
  if (conn_) PQfinish(conn_);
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
  if (isSessionLost(conn_, state)) {
    throw ConnectionError(QStringLiteral("Lost the connection to the PostgreSQL server: %1%2")
                              .arg(message, state.isEmpty()
                                                ? QString()
                                                : QStringLiteral(" (SQLSTATE %1)").arg(QString::fromLatin1(state))));
  }
  int pos = -1;
  if (!position.isEmpty() && source) pos = source->sourceOffset(position.toInt() - 1);
  throw StatementError(message, QString::fromLatin1(state), shown, pos);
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
