#include "platform/data/SqliteConnection.h"

#include "platform/data/ConnectionParams.h"
#include "platform/data/DataError.h"
#include "platform/data/Field.h"
#include "platform/data/TextInterner_p.h"

#include <sqlite3.h>

#include <chrono>
#include <iterator>
#include <new>
#include <optional>
#include <utility>

namespace r01::data {

namespace {

SqliteConnection::Profile& profileStorage() {
  static SqliteConnection::Profile profile;
  return profile;
}

// UTF-16 offset of a UTF-8 byte offset within text.
int utf16Offset(const QByteArray& utf8, int byteOffset) {
  if (byteOffset <= 0) return 0;
  return static_cast<int>(QString::fromUtf8(utf8.constData(), std::min<qsizetype>(byteOffset, utf8.size())).size());
}

using Watch = SqliteConnection::Watch;

// The progress handler: interrupts the step under way once its deadline has passed.
int checkDeadline(void* context) noexcept {
  auto* watch = static_cast<Watch*>(context);
  if (!watch->armed || std::chrono::steady_clock::now() < watch->deadline) return 0;
  watch->fired = true;
  return 1;
}

class SqliteStatement : public DriverStatement {
 public:
  SqliteStatement(sqlite3* db, sqlite3_stmt* stmt, QString shown, const TranslatedStatement& source, Watch* watch)
      : db_(db), stmt_(stmt), shown_(std::move(shown)), watch_(watch) {
    wording_.secrets = source.secrets;
    wording_.renamed = source.renamed;
  }
  ~SqliteStatement() override { sqlite3_finalize(stmt_); }

  void Bind(int index, const Value& v) override {
    int rc = SQLITE_OK;
    switch (v.kind()) {
      case Value::Kind::Null: rc = sqlite3_bind_null(stmt_, index); break;
      case Value::Kind::Integer: rc = sqlite3_bind_int64(stmt_, index, v.toInteger()); break;
      case Value::Kind::Float: rc = sqlite3_bind_double(stmt_, index, v.toFloat()); break;
      case Value::Kind::Text: {
        const QByteArray u = v.toText().toUtf8();
        rc = sqlite3_bind_text(stmt_, index, u.constData(), static_cast<int>(u.size()), SQLITE_TRANSIENT);
        break;
      }
      case Value::Kind::DateTime: {
        const QByteArray u = DateTimeConv::toCanonicalText(v.toDateTime()).toUtf8();
        if (u.isEmpty()) throw ConversionError(QStringLiteral("Date-time value %1 is out of range").arg(v.toFloat()));
        rc = sqlite3_bind_text(stmt_, index, u.constData(), static_cast<int>(u.size()), SQLITE_TRANSIENT);
        break;
      }
      case Value::Kind::Blob: {
        const QByteArray b = v.toBlob();
        rc = sqlite3_bind_blob64(stmt_, index, b.constData(), static_cast<sqlite3_uint64>(b.size()), SQLITE_TRANSIENT);
        break;
      }
    }
    if (rc != SQLITE_OK) fail(rc);
  }

  bool Step() override {
    if (watch_->seconds == 0) return finish(sqlite3_step(stmt_), false);
    // The run's deadline starts at its first step; the watch is this step's
    // while it lasts (a statement stepped from inside another's step gets
    // the outer one's back afterwards).
    if (!running_) {
      deadline_ = std::chrono::steady_clock::now() + std::chrono::seconds(watch_->seconds);
      running_ = true;
    }
    const Watch outer = *watch_;
    watch_->deadline = deadline_;
    watch_->armed = true;
    watch_->fired = false;
    const int rc = sqlite3_step(stmt_);
    const bool timedOut = watch_->fired;
    *watch_ = outer;
    return finish(rc, timedOut);
  }

  int ColumnCount() const override { return sqlite3_column_count(stmt_); }

  ColumnInfo Column(int i) const override {
    ColumnInfo c;
    c.name = QString::fromUtf8(sqlite3_column_name(stmt_, i));
    if (const char* decl = sqlite3_column_decltype(stmt_, i)) c.declared = parseDeclaredType(QString::fromUtf8(decl));
    return c;
  }

  Value RawValue(int i) const override {
    switch (sqlite3_column_type(stmt_, i)) {
      case SQLITE_INTEGER: return Value::integer(sqlite3_column_int64(stmt_, i));
      case SQLITE_FLOAT: return Value::real(sqlite3_column_double(stmt_, i));
      case SQLITE_TEXT: {
        const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, i));
        return Value::text(QString::fromUtf8(p, sqlite3_column_bytes(stmt_, i)));
      }
      case SQLITE_BLOB: {
        const auto* p = static_cast<const char*>(sqlite3_column_blob(stmt_, i));
        return Value::blob(QByteArray(p, sqlite3_column_bytes(stmt_, i)));
      }
      default: return {};
    }
  }

  Value TypedValue(int i, const ColumnType& target) const override {
    // Fast paths for the common cells; anything unusual goes through Coerce.
    const int kind = sqlite3_column_type(stmt_, i);
    if (kind == SQLITE_NULL) return {};
    if (kind == SQLITE_TEXT) {
      const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, i));
      const int n = sqlite3_column_bytes(stmt_, i);
      if (isTextType(target.type)) return Value::text(internerFor(i).Intern(p, n));
      if (isDateTimeType(target.type)) {
        if (auto d = DateTimeConv::fromCanonicalUtf8(p, n)) return Value::dateTime(*d);
      }
    } else if (kind == SQLITE_INTEGER) {
      const sqlite3_int64 v = sqlite3_column_int64(stmt_, i);
      if ((target.type == DataType::SByte && v >= -128 && v <= 127) ||
          (target.type == DataType::Int16 && v >= -32768 && v <= 32767) ||
          (target.type == DataType::Int32 && v >= INT32_MIN && v <= INT32_MAX))
        return Value::integer(v);
      if (target.type == DataType::Int64 || target.type == DataType::Unknown ||
          ((target.type == DataType::BCD || target.type == DataType::FmtBCD) && target.scale == 0))
        return Value::integer(v);
      if (target.type == DataType::Double || target.type == DataType::BCD || target.type == DataType::FmtBCD)
        return Value::real(static_cast<double>(v));
    } else if (kind == SQLITE_FLOAT) {
      if (target.type == DataType::Double || target.type == DataType::Unknown ||
          ((target.type == DataType::BCD || target.type == DataType::FmtBCD) && target.scale != 0))
        return Value::real(sqlite3_column_double(stmt_, i));
    }
    return Field::Coerce(RawValue(i), target);
  }

  qint64 RowsAffected() const override { return changes_; }

  void Reset() noexcept override {
    sqlite3_reset(stmt_);
    sqlite3_clear_bindings(stmt_);
    changes_ = 0;
    running_ = false;
  }

 private:
  bool finish(int rc, bool timedOut) {
    if (rc == SQLITE_ROW) return true;
    running_ = false;
    if (rc == SQLITE_DONE) {
      changes_ = sqlite3_changes64(db_);
      return false;
    }
    // Interrupted by the deadline, in this statement or a routine it called.
    if (timedOut)
      throw StatementError(QStringLiteral("The statement ran longer than %1 s (%2) and was cancelled")
                               .arg(watch_->seconds)
                               .arg(ConnectionParams::WhereSet(ConnectionParams::kStatementTimeout)),
                           SQLITE_INTERRUPT, shown_);
    fail(rc);
  }
  TextInterner& internerFor(int i) const {
    if (interners_.empty()) interners_.resize(static_cast<size_t>(sqlite3_column_count(stmt_)));
    return interners_[static_cast<size_t>(i)];
  }
  mutable std::vector<TextInterner> interners_;
  [[noreturn]] void fail(int rc) const {
    // A statement refused while it runs (one the engine prepares anew, or
    // one run by a statement, as VACUUM does) says why, as at prepare.
    QString message = wording_.callerMessage(QString::fromUtf8(sqlite3_errmsg(db_)));
    if (((rc & 0xff) == SQLITE_AUTH || sqlite3_errcode(db_) == SQLITE_AUTH) &&
        SqliteConnection::CurrentProfile().explainError) {
      const QString detail = SqliteConnection::CurrentProfile().explainError(db_);
      if (!detail.isEmpty()) message += QStringLiteral(": ") + detail;
    }
    throw StatementError(message, sqlite3_extended_errcode(db_) ? sqlite3_extended_errcode(db_) : rc, shown_);
  }
  sqlite3* db_;
  sqlite3_stmt* stmt_;
  QString shown_;
  TranslatedStatement wording_;  // the source's secrets and renamed objects, for the engine's messages
  Watch* watch_;                 // the connection's
  std::chrono::steady_clock::time_point deadline_;
  bool running_ = false;  // between a run's first step and its end or reset
  qint64 changes_ = 0;
};

// --- Role statements ---
//
// The dialect turns SET ROLE and CREATE ROLE into calls of two engine
// functions; every connection registers both, and each hands its call to the
// profile's role function (copied into the connection when it opens). The
// host database decides what a role is; the data layer only keeps the
// contract: a profile without the function makes the statement fail with an
// error naming what is missing, never "no such function".

using RoleFunctions = SqliteConnection::Profile::RoleFunctions;
using RoleFunction = SqliteConnection::Profile::RoleFunction;

struct RoleStatement {
  const char* engineFunction;  // what the dialect emits
  const char* statement;       // the Oracle statement behind it
  const char* member;          // the profile's field that carries it out
  RoleFunction RoleFunctions::*function;
};

constexpr RoleStatement kRoleStatements[] = {
    {SqliteDialect::kSetRoleFunction, "SET ROLE", "roles.setRole", &RoleFunctions::setRole},
    {SqliteDialect::kCreateRoleFunction, "CREATE ROLE", "roles.createRole", &RoleFunctions::createRole},
};

void failFunction(sqlite3_context* ctx, const QString& message) {
  const QByteArray utf8 = message.toUtf8();
  sqlite3_result_error(ctx, utf8.constData(), static_cast<int>(utf8.size()));
}

QString valueText(sqlite3_value* v) {
  const auto* p = reinterpret_cast<const char*>(sqlite3_value_text(v));
  return p ? QString::fromUtf8(p, sqlite3_value_bytes(v)) : QString();
}

// ENGINE_FUNCTION(role, password): the role statement kRoleStatements[I].
template <std::size_t I>
void roleStatement(sqlite3_context* ctx, int, sqlite3_value** argv) noexcept {
  const RoleStatement& r = kRoleStatements[I];
  try {
    const RoleFunction& function = static_cast<const RoleFunctions*>(sqlite3_user_data(ctx))->*r.function;
    if (!function) {
      failFunction(ctx, QStringLiteral("%1 cannot run: the connection profile supplies no role function %2 "
                                       "(engine function %3)")
                            .arg(QLatin1String(r.statement), QLatin1String(r.member), QLatin1String(r.engineFunction)));
      return;
    }
    const std::optional<QString> password =
        sqlite3_value_type(argv[1]) == SQLITE_NULL ? std::nullopt : std::optional<QString>(valueText(argv[1]));
    function(sqlite3_context_db_handle(ctx), valueText(argv[0]), password);
    sqlite3_result_null(ctx);
  } catch (const DataError& e) {
    failFunction(ctx, e.message());
  } catch (const std::bad_alloc&) {
    sqlite3_result_error_nomem(ctx);
  } catch (const std::exception& e) {
    sqlite3_result_error(ctx, e.what(), -1);
  } catch (...) {
    failFunction(ctx, QStringLiteral("%1: unexpected failure").arg(QLatin1String(r.statement)));
  }
}

template <std::size_t... I>
void installRoleStatements(sqlite3* db, const RoleFunctions* roles, std::index_sequence<I...>) {
  constexpr void (*kFunctions[])(sqlite3_context*, int, sqlite3_value**) = {roleStatement<I>...};
  for (std::size_t i = 0; i < sizeof...(I); ++i) {
    const char* name = kRoleStatements[i].engineFunction;
    if (sqlite3_create_function_v2(db, name, 2, SQLITE_UTF8, const_cast<RoleFunctions*>(roles), kFunctions[i], nullptr,
                                   nullptr, nullptr) != SQLITE_OK)
      throw DataError(QStringLiteral("Cannot install the SQL function %1: %2")
                          .arg(QLatin1String(name), QString::fromUtf8(sqlite3_errmsg(db))));
  }
}

// The engine's memory statistics take a process-wide mutex on every
// allocation and release, which the report's statements make by the million
// (each text value built or copied row by row). Nothing here reads them, so
// they are turned off before the first connection. The setting only takes
// while the engine is not yet initialized: a process that wants the
// statistics initializes the engine itself first and keeps them.
void configureEngineOnce() {
  static const int configured = sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0);
  (void)configured;
}

}  // namespace

void SqliteConnection::InstallProfile(Profile profile) { profileStorage() = std::move(profile); }
const SqliteConnection::Profile& SqliteConnection::CurrentProfile() { return profileStorage(); }

SqliteConnection::SqliteConnection(const ConnectionParams& params) : dialect_(CurrentProfile().catalog) {
  const QString path = params.Value(QStringLiteral("Database"));
  if (path.isEmpty()) throw ConnectionError(QStringLiteral("No database given: the Database parameter is empty"));
  configureEngineOnce();
  int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX;  // one thread per connection
  if (params.Value(QStringLiteral("OpenMode")).compare(QStringLiteral("Create"), Qt::CaseInsensitive) == 0)
    flags |= SQLITE_OPEN_CREATE;
  const int rc = sqlite3_open_v2(path.toUtf8().constData(), &db_, flags, nullptr);
  if (rc != SQLITE_OK) {
    const QString msg = db_ ? QString::fromUtf8(sqlite3_errmsg(db_)) : QStringLiteral("out of memory");
    sqlite3_close_v2(db_);
    db_ = nullptr;
    throw ConnectionError(QStringLiteral("Cannot open database '%1': %2").arg(path, msg), rc);
  }
  try {
    sqlite3_extended_result_codes(db_, 1);
    sqlite3_busy_timeout(db_, 5000);
    watch_.seconds = params.Seconds(ConnectionParams::kStatementTimeout);
    if (watch_.seconds > 0) sqlite3_progress_handler(db_, kProgressSteps, checkDeadline, &watch_);
    // Double quotes always name identifiers, as in Oracle.
    sqlite3_db_config(db_, SQLITE_DBCONFIG_DQS_DML, 0, nullptr);
    sqlite3_db_config(db_, SQLITE_DBCONFIG_DQS_DDL, 0, nullptr);
    // No statement may corrupt the file (writable schema, raw pages,
    // journal off), hand the engine a code address (fts3_tokenizer with a
    // pointer) or load a library.
    sqlite3_db_config(db_, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
    sqlite3_db_config(db_, SQLITE_DBCONFIG_ENABLE_FTS3_TOKENIZER, 0, nullptr);
    sqlite3_db_config(db_, SQLITE_DBCONFIG_ENABLE_LOAD_EXTENSION, 0, nullptr);
    // Touch the file so that a path that is not a database fails here, not at the first statement.
    Exec("SELECT count(*) FROM sqlite_schema");
    functions_.user = params.Value(QStringLiteral("User_Name"));
    SqliteOracleFunctions::install(db_, &functions_);
    roles_ = CurrentProfile().roles;
    installRoleStatements(db_, &roles_, std::make_index_sequence<std::size(kRoleStatements)>());
    if (CurrentProfile().setup) CurrentProfile().setup(db_, params);
  } catch (const StatementError& e) {
    sqlite3_close_v2(db_);
    db_ = nullptr;
    throw ConnectionError(QStringLiteral("Cannot open database '%1': %2").arg(path, e.driverMessage()), e.driverCode());
  } catch (...) {
    sqlite3_close_v2(db_);
    db_ = nullptr;
    throw;
  }
}

SqliteConnection::~SqliteConnection() {
  if (db_) sqlite3_close_v2(db_);
}

std::unique_ptr<DriverStatement> SqliteConnection::Prepare(const TranslatedStatement& statement,
                                                           const QString& shownText) {
  const QByteArray sql = statement.text.toUtf8();
  sqlite3_stmt* stmt = nullptr;
  const char* tail = nullptr;
  const int rc = sqlite3_prepare_v3(db_, sql.constData(), static_cast<int>(sql.size()), 0, &stmt, &tail);
  if (rc != SQLITE_OK) {
    const int byteOffset = sqlite3_error_offset(db_);
    const int pos = byteOffset >= 0 ? statement.sourceOffset(utf16Offset(sql, byteOffset)) : -1;
    QString message = statement.callerMessage(QString::fromUtf8(sqlite3_errmsg(db_)));
    const int code = sqlite3_extended_errcode(db_);
    if (CurrentProfile().explainError) {
      const QString detail = CurrentProfile().explainError(db_);
      if (!detail.isEmpty()) message += QStringLiteral(": ") + detail;
    }
    throw StatementError(message, code, shownText, pos);
  }
  auto result = std::make_unique<SqliteStatement>(db_, stmt, shownText, statement, &watch_);
  if (!stmt) throw StatementError(QStringLiteral("The statement is empty"), 0, shownText);
  // Only one statement at a time; trailing blanks, comments and ';' are tolerated.
  if (tail && *tail) {
    sqlite3_stmt* extra = nullptr;
    const char* extraTail = nullptr;
    const int rc2 = sqlite3_prepare_v3(db_, tail, -1, 0, &extra, &extraTail);
    const bool another = rc2 != SQLITE_OK || extra != nullptr;
    sqlite3_finalize(extra);
    if (another) {
      const int pos = statement.sourceOffset(utf16Offset(sql, static_cast<int>(tail - sql.constData())));
      throw StatementError(QStringLiteral("Only one statement can be run at a time"), 0, shownText, pos);
    }
  }
  return result;
}

void SqliteConnection::Exec(const char* sql) {
  char* err = nullptr;
  const int rc = sqlite3_exec(db_, sql, nullptr, nullptr, &err);
  if (rc != SQLITE_OK) {
    const QString msg = err ? QString::fromUtf8(err) : QString::fromUtf8(sqlite3_errmsg(db_));
    sqlite3_free(err);
    throw StatementError(msg, sqlite3_extended_errcode(db_), QString::fromUtf8(sql));
  }
}

void SqliteConnection::StartTransaction() { Exec("BEGIN"); }
void SqliteConnection::Commit() { Exec("COMMIT"); }
void SqliteConnection::Rollback() { Exec("ROLLBACK"); }

}  // namespace r01::data
