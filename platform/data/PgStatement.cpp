/*
 * Runs one translated statement through libpq in single-row mode, so rows arrive one at a time
 * instead of being collected in memory. Bind() stores values; the first Step() has run() encode
 * and send them, and each Step() calls next() for one row, which the column and value readers then
 * look at. While a result is streaming the connection is busy, so streaming_ records that drain()
 * must still empty it before another command. Reset() returns the object to its unbound, unrun
 * state.
 */
#include "platform/data/PgStatement_p.h"

#include "platform/data/DataError.h"
#include "platform/data/Field.h"
#include "platform/data/PgConnection.h"

#include <libpq-fe.h>

#include <charconv>
#include <cmath>
#include <cstdlib>

namespace r01::data {

namespace {

// Type OIDs of the server's built-in types (pg_type.oid, fixed since 7.x).
enum : Oid {
  kBool = 16,
  kBytea = 17,
  kInt8 = 20,
  kInt2 = 21,
  kInt4 = 23,
  kText = 25,
  kOid = 26,
  kFloat4 = 700,
  kFloat8 = 701,
  kUnknown = 705,
  kBpchar = 1042,
  kVarchar = 1043,
  kDate = 1082,
  kTimestamp = 1114,
  kTimestampTz = 1184,
  kNumeric = 1700,
};

constexpr int kVarHeader = 4;  // type modifiers count the length word

// Maps a result column's type OID and modifier to the engine's column type. An OID not listed
// gives nullopt, which leaves the column without a declared type.
std::optional<ColumnType> columnType(Oid type, int modifier) {
  switch (type) {
    case kBool: return ColumnType{DataType::Boolean, 0, 0, 0};
    case kInt2: return ColumnType{DataType::Int16, 0, 0, 0};
    case kInt4: return ColumnType{DataType::Int32, 0, 0, 0};
    case kInt8: return ColumnType{DataType::Int64, 0, 0, 0};
    case kFloat4:
    case kFloat8: return ColumnType{DataType::Double, 0, 0, 0};
    case kNumeric: {
      // The modifier is -1 for a NUMERIC declared without precision, so the widest description
      // stands in for it.
      if (modifier < kVarHeader) return ColumnType{DataType::FmtBCD, 38, 38, 0};
      const int p = ((modifier - kVarHeader) >> 16) & 0xFFFF;
      const int s = (modifier - kVarHeader) & 0xFFFF;
      // Precision sits in the upper 16 bits, scale in the lower. NUMERIC(10,2) has modifier
      // 655366; less 4 it is 10 * 65536 + 2, so p = 10 and s = 2, which fits BCD.
      return ColumnType{p <= 18 && s <= 4 ? DataType::BCD : DataType::FmtBCD, p, s, 0};
    }
    case kText:
    case kUnknown: return ColumnType{DataType::WideString, 0, 0, 0};
    case kBpchar:
    case kVarchar: return ColumnType{DataType::WideString, 0, 0, modifier >= kVarHeader ? modifier - kVarHeader : 0};
    case kDate:
    case kTimestamp:
    case kTimestampTz: return ColumnType{DataType::DateTime, 0, 0, 0};
    case kBytea: return ColumnType{DataType::Blob, 0, 0, 0};
    default: return std::nullopt;
  }
}

// Reads an integer only when the whole text fits 64 bits. A longer one, such as
// 9223372036854775808, falls through to a double and keeps only a double's precision. strtod needs
// the terminating zero that libpq puts after each value.
Value number(const char* p, int n, bool whole) {
  if (whole) {
    std::int64_t v = 0;
    const auto r = std::from_chars(p, p + n, v);
    if (r.ec == std::errc() && r.ptr == p + n) return Value::integer(v);
  }
  return Value::real(std::strtod(p, nullptr));
}

}  // namespace

PgStatement::PgStatement(PgConnection& connection, TranslatedStatement statement, QString shown)
    : connection_(connection), statement_(std::move(statement)), shown_(std::move(shown)) {}

// drain() uses the connection while a result is streaming, so the connection must outlive the
// statement.
PgStatement::~PgStatement() {
  drain(true);
  PQclear(final_);
}

// Indexes start at 1. Binding a higher index first grows the list with default values: Bind(3) on
// an empty list leaves 1 and 2 to be filled later. The list's size is also the number of
// parameters run() sends.
void PgStatement::Bind(int index, const Value& value) {
  if (index < 1) throw UsageError(QStringLiteral("Parameter index %1 is out of range").arg(index));
  if (static_cast<size_t>(index) > values_.size()) values_.resize(static_cast<size_t>(index));
  values_[static_cast<size_t>(index) - 1] = value;
}

void PgStatement::run() {
  const size_t n = values_.size();
  // Type 0 leaves the choice of type to the server.
  std::vector<unsigned> types(n, 0);
  std::vector<QByteArray> texts(n);
  std::vector<const char*> pointers(n, nullptr);
  std::vector<int> lengths(n, 0), formats(n, 0);
  for (size_t i = 0; i < n; ++i) {
    const Value& v = values_[i];
    switch (v.kind()) {
      // A null keeps type 0 and a null pointer, which libpq sends as SQL NULL. Empty text differs:
      // its constData() is not null, so it goes out as an empty string.
      case Value::Kind::Null: continue;
      case Value::Kind::Integer:
        types[i] = kInt8;
        texts[i] = QByteArray::number(static_cast<qlonglong>(v.toInteger()));
        break;
      case Value::Kind::Float: {
        const double d = v.toFloat();
        types[i] = kFloat8;
        texts[i] = std::isnan(d)   ? QByteArray("NaN")
                   : std::isinf(d) ? QByteArray(d < 0 ? "-Infinity" : "Infinity")
                                   : Value::formatDouble(d).toLatin1();
        break;
      }
      case Value::Kind::Text:
        types[i] = kText;
        texts[i] = v.toText().toUtf8();
        break;
      case Value::Kind::DateTime:
        types[i] = kTimestamp;
        texts[i] = DateTimeConv::toCanonicalText(v.toDateTime()).toLatin1();
        if (texts[i].isEmpty())
          throw ConversionError(QStringLiteral("Date-time value %1 is out of range").arg(v.toFloat()));
        break;
      case Value::Kind::Blob:
        types[i] = kBytea;
        texts[i] = v.toBlob();
        // Binary format sends the bytes unescaped; the length, not a zero byte, marks their end.
        formats[i] = 1;
        break;
    }
    // texts owns the bytes and must live until the send below returns.
    pointers[i] = texts[i].constData();
    lengths[i] = static_cast<int>(texts[i].size());
  }
  const QByteArray name = connection_.PreparedName(statement_, types, shown_);
  pg_conn* conn = connection_.Handle();
  if (!PQsendQueryPrepared(conn, name.constData(), static_cast<int>(n), pointers.data(), lengths.data(), formats.data(),
                           0))
    connection_.Fail(nullptr, &statement_, shown_);
  // Set as soon as the send succeeds, so that drain() on the failure path below really reads the
  // results. Single-row mode has to be requested right after the send, before the first
  // PQgetResult.
  streaming_ = true;
  if (!PQsetSingleRowMode(conn)) {
    drain(false);
    connection_.Fail(nullptr, &statement_, shown_);
  }
}

// Moves to the next row, freeing the previous one. The closing result, which holds no rows in this
// mode, is kept in final_; the loop goes on until PQgetResult returns null, because only then is
// the connection free again.
bool PgStatement::next() {
  PQclear(row_);
  row_ = nullptr;
  if (!streaming_) return false;
  pg_conn* conn = connection_.Handle();
  while (pg_result* r = PQgetResult(conn)) {
    switch (PQresultStatus(r)) {
      case PGRES_SINGLE_TUPLE: row_ = r; return true;
      case PGRES_TUPLES_OK:
      case PGRES_COMMAND_OK:
        if (final_)
          PQclear(r);
        else
          final_ = r;
        break;
      default:
        // The statement's error: read the stream to its end, then report it.
        drain(false);
        connection_.Fail(r, &statement_, shown_);
    }
  }
  streaming_ = false;
  if (!final_) {
    // The stream ended without its closing result: the session broke, or
    // another command read and dropped the rest. Rows would be missing.
    if (PQstatus(conn) == CONNECTION_BAD) connection_.Fail(nullptr, &statement_, shown_);
    throw StatementError(QStringLiteral("The rest of the result was discarded by another command on the connection "
                                        "while it was being read"),
                         0, shown_);
  }
  const char* affected = PQcmdTuples(final_);
  // PQcmdTuples also counts the rows of a SELECT, so only results without a row set count as
  // changes: an UPDATE of three rows gives 3, a SELECT or CREATE TABLE gives 0.
  changes_ = PQresultStatus(final_) == PGRES_COMMAND_OK && affected && *affected ? std::atoll(affected) : 0;
  return false;
}

// Ends a running result and leaves the connection ready for the next command. With cancel set the
// server is asked to stop first, unless the closing result is already here and nothing is left to
// stop.
void PgStatement::drain(bool cancel) noexcept {
  PQclear(row_);
  row_ = nullptr;
  if (!streaming_) return;
  streaming_ = false;
  pg_conn* conn = connection_.Handle();
  if (cancel && !final_) {
    // The server may still be producing rows: stop it rather than read them all.
    if (PGcancel* c = PQgetCancel(conn)) {
      char error[256];
      PQcancel(c, error, sizeof error);
      PQfreeCancel(c);
    }
  }
  // The rest of the stream (rows, the cancel's error, the closing result)
  // must be read before the connection takes another command.
  while (pg_result* r = PQgetResult(conn)) PQclear(r);
}

bool PgStatement::Step() {
  if (!ran_) {
    // Set before run(), so a run that throws is not repeated: later calls find nothing streaming
    // and return false until Reset().
    ran_ = true;
    run();
  }
  return next();
}

int PgStatement::ColumnCount() const { return described() ? PQnfields(described()) : 0; }

ColumnInfo PgStatement::Column(int i) const {
  const pg_result* result = described();
  ColumnInfo c;
  // A name with any upper-case letter must have been quoted and is kept: sysdate becomes SYSDATE,
  // Total stays Total.
  c.name = QString::fromUtf8(PQfname(result, i));
  // The server folds unquoted names to lower case; Oracle reports them upper-case.
  if (c.name == c.name.toLower()) c.name = c.name.toUpper();
  c.declared = columnType(PQftype(result, i), PQfmod(result, i));
  return c;
}

// Each result holds a single row, hence row 0 throughout. Values arrive as text, because run()
// asked for result format 0. Without a current row the answer is the same as for NULL.
Value PgStatement::RawValue(int i) const {
  const pg_result* result = row_;
  if (!result || PQgetisnull(result, 0, i)) return {};
  const char* p = PQgetvalue(result, 0, i);
  const int n = PQgetlength(result, 0, i);
  switch (PQftype(result, i)) {
    case kInt2:
    case kInt4:
    case kInt8:
    case kOid: return number(p, n, true);
    case kFloat4:
    case kFloat8: return Value::real(std::strtod(p, nullptr));
    case kNumeric:
      // A point, an exponent or NaN rules out an integer: 12 is read as an integer, 12.50 as a
      // double.
      return number(p, n, std::string_view(p, static_cast<size_t>(n)).find_first_of(".eEN") == std::string_view::npos);
    case kBool: return Value::integer(n > 0 && p[0] == 't' ? 1 : 0);
    case kBytea: {
      size_t length = 0;
      unsigned char* bytes = PQunescapeBytea(reinterpret_cast<const unsigned char*>(p), &length);
      if (!bytes) throw ConversionError(QStringLiteral("Cannot read a bytea value"));
      // The bytes are copied because libpq allocated the buffer and PQfreemem must release it.
      QByteArray out(reinterpret_cast<const char*>(bytes), static_cast<qsizetype>(length));
      PQfreemem(bytes);
      return Value::blob(std::move(out));
    }
    case kDate:
    case kTimestamp:
    case kTimestampTz: {
      // timestamptz ends with the session's offset: the local time is before it.
      int length = n;
      // In 2024-01-15 10:30:00+02 the scan goes back from length 22 to 20, where the sign is last,
      // and the next line drops the sign, leaving 19. Stopping at 19 keeps the date's own hyphens
      // from being taken for a sign.
      if (PQftype(result, i) == kTimestampTz)
        while (length > 19 && p[length - 1] != '+' && p[length - 1] != '-') --length;
      if (length > 19 && (p[length - 1] == '+' || p[length - 1] == '-')) --length;
      if (auto d = DateTimeConv::fromCanonicalUtf8(p, length)) return Value::dateTime(*d);
      // Text that does not convert to a date-time is passed on whole, offset included.
      return Value::text(QString::fromUtf8(p, n));
    }
    default: return Value::text(QString::fromUtf8(p, n));
  }
}

Value PgStatement::TypedValue(int i, const ColumnType& target) const { return Field::Coerce(RawValue(i), target); }

// final_ is freed after drain(), which looks at it to decide whether to cancel. The bindings go
// too, so values must be bound again before the next Step().
void PgStatement::Reset() noexcept {
  drain(true);
  PQclear(final_);
  final_ = nullptr;
  ran_ = false;
  changes_ = 0;
  values_.clear();
}

}  // namespace r01::data
