#include "PgStatement.h"

#include "DataError.h"
#include "Field.h"
#include "PgConnection.h"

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

std::optional<ColumnType> columnType(Oid type, int modifier) {
  switch (type) {
    case kBool: return ColumnType{DataType::Boolean, 0, 0, 0};
    case kInt2: return ColumnType{DataType::Int16, 0, 0, 0};
    case kInt4: return ColumnType{DataType::Int32, 0, 0, 0};
    case kInt8: return ColumnType{DataType::Int64, 0, 0, 0};
    case kFloat4:
    case kFloat8: return ColumnType{DataType::Double, 0, 0, 0};
    case kNumeric: {
      if (modifier < kVarHeader) return ColumnType{DataType::FmtBCD, 38, 38, 0};
      const int p = ((modifier - kVarHeader) >> 16) & 0xFFFF;
      const int s = (modifier - kVarHeader) & 0xFFFF;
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

PgStatement::~PgStatement() {
  PQclear(result_);
  for (pg_result* r : rowResults_) PQclear(r);
}

void PgStatement::Bind(int index, const Value& value) {
  if (index < 1) throw UsageError(QStringLiteral("Parameter index %1 is out of range").arg(index));
  if (static_cast<size_t>(index) > values_.size()) values_.resize(static_cast<size_t>(index));
  values_[static_cast<size_t>(index) - 1] = value;
}

void PgStatement::run() {
  const size_t n = values_.size();
  std::vector<unsigned> types(n, 0);
  std::vector<QByteArray> texts(n);
  std::vector<const char*> pointers(n, nullptr);
  std::vector<int> lengths(n, 0), formats(n, 0);
  for (size_t i = 0; i < n; ++i) {
    const Value& v = values_[i];
    switch (v.kind()) {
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
        formats[i] = 1;
        break;
    }
    pointers[i] = texts[i].constData();
    lengths[i] = static_cast<int>(texts[i].size());
  }
  const QByteArray name = connection_.PreparedName(statement_, types, shown_);
  if (rowLimit_ > 0) return runRowByRow(name, static_cast<int>(n), pointers.data(), lengths.data(), formats.data());
  pg_result* r = PQexecPrepared(connection_.Handle(), name.constData(), static_cast<int>(n), pointers.data(),
                                lengths.data(), formats.data(), 0);
  const ExecStatusType status = PQresultStatus(r);
  if (status != PGRES_TUPLES_OK && status != PGRES_COMMAND_OK) connection_.Fail(r, &statement_, shown_);
  result_ = r;
  rows_ = PQntuples(r);
  const char* affected = PQcmdTuples(r);
  changes_ = status == PGRES_COMMAND_OK && affected && *affected ? std::atoll(affected) : 0;
}

void PgStatement::runRowByRow(const QByteArray& name, int count, const char* const* values, const int* lengths,
                              const int* formats) {
  pg_conn* conn = connection_.Handle();
  if (!PQsendQueryPrepared(conn, name.constData(), count, values, lengths, formats, 0) || !PQsetSingleRowMode(conn))
    connection_.Fail(nullptr, &statement_, shown_);
  pg_result* failure = nullptr;
  bool cancelled = false;
  while (pg_result* r = PQgetResult(conn)) {
    const ExecStatusType status = PQresultStatus(r);
    if (status == PGRES_SINGLE_TUPLE && !cancelled) {
      rowResults_.push_back(r);
      if (static_cast<qint64>(rowResults_.size()) > rowLimit_) {
        // Enough to tell the caller the result is too long: stop the server.
        if (PGcancel* c = PQgetCancel(conn)) {
          char error[256];
          PQcancel(c, error, sizeof error);
          PQfreeCancel(c);
        }
        cancelled = true;
      }
    } else if ((status == PGRES_TUPLES_OK || status == PGRES_COMMAND_OK) && !result_) {
      result_ = r;
    } else if (status != PGRES_SINGLE_TUPLE && status != PGRES_TUPLES_OK && status != PGRES_COMMAND_OK && !cancelled &&
               !failure) {
      failure = r;  // the first error; the rest of the run is read and dropped
    } else {
      PQclear(r);  // rows after the cancel, its error, a second result
    }
  }
  if (failure) connection_.Fail(failure, &statement_, shown_);
  rows_ = static_cast<int>(rowResults_.size());
  const char* affected = result_ ? PQcmdTuples(result_) : nullptr;
  changes_ = result_ && PQresultStatus(result_) == PGRES_COMMAND_OK && affected && *affected ? std::atoll(affected) : 0;
}

std::pair<const pg_result*, int> PgStatement::cell(int r) const {
  if (!rowResults_.empty()) return {rowResults_[static_cast<size_t>(r)], 0};
  return {result_, r};
}

const pg_result* PgStatement::described() const { return rowResults_.empty() ? result_ : rowResults_.front(); }

bool PgStatement::Step() {
  if (!ran_) {
    ran_ = true;
    row_ = -1;
    run();
  }
  ++row_;
  return row_ < rows_;
}

int PgStatement::ColumnCount() const { return described() ? PQnfields(described()) : 0; }

ColumnInfo PgStatement::Column(int i) const {
  const pg_result* result = described();
  ColumnInfo c;
  c.name = QString::fromUtf8(PQfname(result, i));
  // The server folds unquoted names to lower case; Oracle reports them upper-case.
  if (c.name == c.name.toLower()) c.name = c.name.toUpper();
  c.declared = columnType(PQftype(result, i), PQfmod(result, i));
  return c;
}

Value PgStatement::RawValue(int i) const {
  if (row_ < 0 || row_ >= rows_) return {};
  const auto [result, r] = cell(row_);
  if (!result || PQgetisnull(result, r, i)) return {};
  const char* p = PQgetvalue(result, r, i);
  const int n = PQgetlength(result, r, i);
  switch (PQftype(result, i)) {
    case kInt2:
    case kInt4:
    case kInt8:
    case kOid: return number(p, n, true);
    case kFloat4:
    case kFloat8: return Value::real(std::strtod(p, nullptr));
    case kNumeric:
      return number(p, n, std::string_view(p, static_cast<size_t>(n)).find_first_of(".eEN") == std::string_view::npos);
    case kBool: return Value::integer(n > 0 && p[0] == 't' ? 1 : 0);
    case kBytea: {
      size_t length = 0;
      unsigned char* bytes = PQunescapeBytea(reinterpret_cast<const unsigned char*>(p), &length);
      if (!bytes) throw ConversionError(QStringLiteral("Cannot read a bytea value"));
      QByteArray out(reinterpret_cast<const char*>(bytes), static_cast<qsizetype>(length));
      PQfreemem(bytes);
      return Value::blob(std::move(out));
    }
    case kDate:
    case kTimestamp:
    case kTimestampTz: {
      // timestamptz ends with the session's offset: the local time is before it.
      int length = n;
      if (PQftype(result, i) == kTimestampTz)
        while (length > 19 && p[length - 1] != '+' && p[length - 1] != '-') --length;
      if (length > 19 && (p[length - 1] == '+' || p[length - 1] == '-')) --length;
      if (auto d = DateTimeConv::fromCanonicalUtf8(p, length)) return Value::dateTime(*d);
      return Value::text(QString::fromUtf8(p, n));
    }
    default: return Value::text(QString::fromUtf8(p, n));
  }
}

Value PgStatement::TypedValue(int i, const ColumnType& target) const { return Field::Coerce(RawValue(i), target); }

void PgStatement::Reset() {
  PQclear(result_);
  result_ = nullptr;
  for (pg_result* r : rowResults_) PQclear(r);
  rowResults_.clear();
  ran_ = false;
  row_ = -1;
  rows_ = 0;
  changes_ = 0;
  values_.clear();
}

}  // namespace r01::data
