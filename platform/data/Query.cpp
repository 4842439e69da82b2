/*
 * Runs one statement through the connection's driver, either to load its rows for the data set or
 * to count the rows it changed. Open and ExecSQL call Close and then, inside the connection's
 * OnSession, reach execute, which checks the parameters, connects, finds or prepares a driver
 * statement and binds it; fetch or run steps that statement and resets it on leaving. The
 * translation in cache_ and the statement in prepared_ belong together: execute reuses them only
 * as a pair, for the same dialect and connect count.
 */
#include "platform/data/Query.h"

#include "platform/data/Connection.h"
#include "platform/data/DataError.h"
#include "platform/data/Driver.h"
#include "platform/data/Field.h"
#include "platform/data/SqlTokenizer.h"

#include <QHash>

#include <limits>

namespace r01::data {

namespace {

// The error of a result needing more than maxBytes; shown is the statement.
StatementError tooLarge(qint64 maxBytes, const QString& shown) {
  return StatementError(QStringLiteral("The result needs more than %1 of memory, the most a query may hold here "
                                       "(MaxResultBytes in r01.conf, --max-result-bytes of r01 sql)")
                            .arg(Query::FormatByteCount(maxBytes)),
                        0, shown);
}

}  // namespace

Query::Query(Connection* connection) { SetConnection(connection); }

// connection_ must still be set when Unprepare runs, since that hands the statement to the
// connection's pool.
Query::~Query() {
  Close();
  Unprepare();
  if (connection_) connection_->DetachQuery(this);
}

void Query::SetConnection(Connection* connection) {
  if (connection == connection_) return;
  Close();
  Unprepare();
  if (connection_) connection_->DetachQuery(this);
  connection_ = connection;
  if (connection_) connection_->AttachQuery(this);
  // Unprepare leaves cache_ in place when it had no statement to hand over. It has to go here,
  // because the new connection's dialect and connect count could match the old ones.
  cache_.reset();
}

void Query::SetSQL(const QStringList& lines) {
  Close();
  lines_ = lines;
  onTextChanged();
}

void Query::SetSQLText(const QString& text) {
  QString t = text;
  // The pair goes first so that it counts as one line break: "a\r\nb\rc" gives the lines a, b and
  // c, with no empty line between.
  t.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
  SetSQL(t.split(u'\n'));
}

void Query::AddSQL(const QString& line) {
  Close();
  lines_ << line;
  onTextChanged();
}

void Query::Unprepare() noexcept {
  // A statement of the connection's current session goes back to it for
  // the next query with this text.
  if (prepared_ && cache_ && connection_ && connection_->Connected() && cachedConnect_ == connection_->ConnectCount()) {
    try {
      connection_->KeptStatements().Keep(SQLText(), std::move(*cache_), std::move(prepared_));
    } catch (...) {
      // Not kept: dropped below.
    }
    cache_.reset();
  }
  prepared_.reset();
}

void Query::onTextChanged() {
  // The order matters: lines_ already holds the new text, and Unprepare keeps a statement under
  // SQLText(). With cache_ empty it skips the pool and drops the old statement, which would
  // otherwise be kept under the wrong text.
  cache_.reset();
  Unprepare();
  // The values set before carry over by name: one hash look per name.
  QHash<QString, size_t> previous;
  previous.reserve(static_cast<qsizetype>(params_.size()));
  for (size_t k = 0; k < params_.size(); ++k) previous.insert(params_[k].Name().toCaseFolded(), k);
  std::vector<Param> next;
  for (const QString& name : SqlTokenizer::parameterNames(SQLText())) {
    if (auto it = previous.constFind(name.toCaseFolded()); it != previous.constEnd())
      next.push_back(params_[*it]);
    else
      next.emplace_back(name);
  }
  // This ends pointers from FindParam and references from ParamByName or Params, so look
  // parameters up again after a text change. A name missing from the new text loses its value.
  params_ = std::move(next);
}

Param* Query::FindParam(const QString& name) {
  for (Param& p : params_)
    if (p.Name().compare(name, Qt::CaseInsensitive) == 0) return &p;
  return nullptr;
}

Param& Query::ParamByName(const QString& name) {
  if (Param* p = FindParam(name)) return *p;
  throw UsageError(
      QStringLiteral("%1: parameter '%2' not found").arg(Name.isEmpty() ? QStringLiteral("Query") : Name, name));
}

// The key is upper-case because fetch looks names up that way. Declarations survive a change of
// text.
void Query::DeclareField(const QString& name, ColumnType type) { declared_.insert(name.toUpper(), type); }

QString Query::shownText() const { return Dialect::maskSecrets(SQLText()); }

const TranslatedStatement& Query::translated(const Dialect& d) {
  if (!cache_ || cachedFor_ != &d || cachedConnect_ != connection_->ConnectCount()) {
    std::vector<QString> names;
    names.reserve(params_.size());
    for (const Param& p : params_) names.push_back(p.Name());
    cache_ = d.translate(SQLText(), names);
    cachedFor_ = &d;
    cachedConnect_ = connection_->ConnectCount();
  }
  return *cache_;
}

DriverStatement& Query::execute() {
  if (!connection_)
    throw UsageError(QStringLiteral("%1: no connection").arg(Name.isEmpty() ? QStringLiteral("Query") : Name));
  if (lines_.join(QString()).trimmed().isEmpty())
    throw UsageError(QStringLiteral("%1: the statement is empty").arg(Name.isEmpty() ? QStringLiteral("Query") : Name));
  // Check every parameter before connecting, so a missing one is named first.
  std::vector<Value> values;
  values.reserve(params_.size());
  for (const Param& p : params_) values.push_back(p.BindValue());
  // Connecting comes before the reuse test, which must compare with the session the statement will
  // run on.
  DriverConnection& driver = connection_->EnsureConnected();
  const bool reuse =
      prepared_ && cache_ && cachedFor_ == &driver.GetDialect() && cachedConnect_ == connection_->ConnectCount();
  if (reuse) {
    prepared_->Reset();
  } else if (std::optional<StatementPool::Entry> kept = connection_->KeptStatements().Take(SQLText())) {
    // Left by an earlier query with this text on this physical connection.
    prepared_.reset();
    cache_ = std::move(kept->translated);
    cachedFor_ = &driver.GetDialect();
    cachedConnect_ = connection_->ConnectCount();
    prepared_ = std::move(kept->statement);
  } else {
    prepared_.reset();
    prepared_ = driver.Prepare(translated(driver.GetDialect()), shownText());
  }
  // Positions start at 1 and run on through the translation's own boundTexts: with two parameters
  // and one such text, the parameters take 1 and 2 and the text 3.
  for (size_t i = 0; i < values.size(); ++i) prepared_->Bind(static_cast<int>(i) + 1, values[i]);
  const std::vector<QString>& moved = cache_->boundTexts;
  for (size_t i = 0; i < moved.size(); ++i)
    prepared_->Bind(static_cast<int>(values.size() + i) + 1, Value::text(moved[i]));
  return *prepared_;
}

// "10M" gives two digits, shift 20 and 10 << 20 = 10485760. A lone "K" leaves no digits and is
// refused, as is a sign or a space.
std::optional<qint64> Query::ParseByteCount(const QString& text) {
  qsizetype digits = text.size();
  int shift = 0;
  if (!text.isEmpty()) {
    switch (text.back().toUpper().unicode()) {
      case u'K': shift = 10; break;
      case u'M': shift = 20; break;
      case u'G': shift = 30; break;
      default: break;
    }
    if (shift) --digits;
  }
  if (digits == 0) return std::nullopt;
  qint64 n = 0;
  for (qsizetype i = 0; i < digits; ++i) {
    const char16_t ch = text[i].unicode();
    if (ch < u'0' || ch > u'9') return std::nullopt;
    // Tests before multiplying, since signed overflow is undefined. With n = 922337203685477580
    // the digit 7 still fits and 8 is refused.
    if (n > (std::numeric_limits<qint64>::max() - (ch - u'0')) / 10) return std::nullopt;
    n = n * 10 + (ch - u'0');
  }
  if (n > (std::numeric_limits<qint64>::max() >> shift)) return std::nullopt;
  return n << shift;
}

QString Query::FormatByteCount(qint64 bytes) {
  static const struct {
    int shift;
    const char* unit;
  } kUnits[] = {{30, "GiB"}, {20, "MiB"}, {10, "KiB"}};
  // Largest unit first, exact multiples only: 1572864 is "1536 KiB" and 1536 is "1536 bytes".
  for (const auto& u : kUnits)
    if (bytes > 0 && bytes % (qint64(1) << u.shift) == 0)
      return QStringLiteral("%1 %2").arg(bytes >> u.shift).arg(QLatin1StringView(u.unit));
  return QStringLiteral("%1 bytes").arg(bytes);
}

qint64 Query::ByteBound() const {
  // A MaxBytes above zero wins without the parameter being read, so a malformed MaxResultBytes
  // goes unreported then. A parameter of 0 is an error, not a way to lift the bound.
  if (MaxBytes > 0) return MaxBytes;
  if (connection_) {
    if (std::optional<QString> text = connection_->Params().Find(QStringLiteral("MaxResultBytes"))) {
      const std::optional<qint64> n = ParseByteCount(*text);
      if (!n || *n < 1)
        throw UsageError(
            QStringLiteral("The connection parameter MaxResultBytes is not a byte count of at least 1: '%1'")
                .arg(*text));
      return *n;
    }
  }
  return kDefaultMaxBytes;
}

void Query::Open() {
  Close();
  if (!connection_) return fetch();  // which names the missing connection
  connection_->OnSession([this] { fetch(); });
}

void Query::fetch() {
  const qint64 maxBytes = ByteBound();
  DriverStatement* stmt = &execute();
  // Leave the kept statement reset on every path, so it holds no lock.
  struct ResetAtExit {
    DriverStatement* s;
    ~ResetAtExit() { s->Reset(); }
  } resetAtExit{stmt};
  RowData data;
  // The first Step comes before the columns are asked for, since a driver may know them only after
  // the run, as PgStatement does.
  bool more = stmt->Step();
  const int cols = stmt->ColumnCount();
  std::vector<std::optional<ColumnType>> described(static_cast<size_t>(cols));
  data.names.reserve(static_cast<size_t>(cols));
  for (int c = 0; c < cols; ++c) {
    ColumnInfo info = stmt->Column(c);
    data.names.push_back(info.name);
    auto it = declared_.constFind(data.names.back().toUpper());
    described[static_cast<size_t>(c)] = it != declared_.constEnd() ? std::optional<ColumnType>(*it) : info.declared;
  }
  // A bare TO_DATE(...) or SYSDATE item is a date even where the engine cannot say so.
  for (int c : cache_->dateColumns)
    if (c < cols && !described[static_cast<size_t>(c)])
      described[static_cast<size_t>(c)] = ColumnType{DataType::DateTime, 0, 0, 0};
  // Described columns are read straight into their field type; the others
  // are read raw and typed from their values once all rows are in.
  std::vector<ColumnType> targets(static_cast<size_t>(cols));
  bool allDescribed = true;
  for (int c = 0; c < cols; ++c) {
    if (described[static_cast<size_t>(c)])
      targets[static_cast<size_t>(c)] = applyMapRules(*described[static_cast<size_t>(c)], connection_->MapRules);
    else
      allDescribed = false;
  }
  data.cells = RowStore(cols);
  // rows and c live outside the try so the handler can name the failing cell. rows counts finished
  // rows, so a failure in the third finds it at 2 and reports row 3.
  int rows = 0;
  int c = 0;
  try {
    for (; more; more = stmt->Step(), ++rows) {
      // With MaxRows 2 the third row raises the error before it is stored; a result of exactly two
      // rows passes, because Step ends the loop first.
      if (MaxRows > 0 && rows >= MaxRows)
        throw StatementError(
            QStringLiteral("The result holds more than %1 rows, the most a query may fetch here").arg(MaxRows), 0,
            shownText());
      Value* row = data.cells.AppendRow();
      for (c = 0; c < cols; ++c) {
        if (described[static_cast<size_t>(c)])
          row[c] = stmt->TypedValue(c, targets[static_cast<size_t>(c)]);
        else
          row[c] = stmt->RawValue(c);
        // Oracle has no empty text: '' reads as NULL.
        if (row[c].isEmptyText()) row[c] = Value();
      }
      // Counted only once the cells are filled, as their buffers do not exist before. Blocks count
      // whole when allocated, so the first row alone can pass a very small bound.
      data.cells.CountBuffers(row);
      if (data.cells.Bytes() > maxBytes) throw tooLarge(maxBytes, shownText());
    }
  } catch (const ConversionError& e) {
    throw StatementError(
        QStringLiteral("Column %1, row %2: %3").arg(data.names[static_cast<size_t>(c)]).arg(rows + 1).arg(e.message()),
        0, shownText());
  }
  if (!allDescribed) {
    for (c = 0; c < cols; ++c) {
      if (described[static_cast<size_t>(c)]) continue;
      // All rows are needed, as one text in the last row makes the column text. Otherwise numbers
      // win over blobs, and nulls set no flag. Before map rules, the values 1 and 2 give
      // FmtBCD(38,0), while 1 and 2.5 give FmtBCD(38,38).
      bool text = false, number = false, fraction = false, blob = false;
      for (int r = 0; r < rows; ++r) {
        switch (data.cells.At(r, c).kind()) {
          case Value::Kind::Text: text = true; break;
          case Value::Kind::Integer: number = true; break;
          case Value::Kind::Float: number = fraction = true; break;
          case Value::Kind::Blob: blob = true; break;
          default: break;
        }
      }
      // Whole numbers only: an exact decimal of scale 0; else a floating decimal.
      ColumnType t{DataType::WideString, 0, 0, 0};
      if (!text && number)
        t = ColumnType{DataType::FmtBCD, 38, fraction ? 38 : 0, 0};
      else if (!text && blob)
        t = ColumnType{DataType::Blob, 0, 0, 0};
      t = applyMapRules(t, connection_->MapRules);
      targets[static_cast<size_t>(c)] = t;
      // Update, unlike a plain write to the cell, keeps Bytes() right for the check after the
      // loop.
      for (int r = 0; r < rows; ++r) data.cells.Update(r, c, [&t](const Value& v) { return Field::Coerce(v, t); });
    }
    // Typing can turn numbers into texts: the bound holds for what is kept.
    if (data.cells.Bytes() > maxBytes) throw tooLarge(maxBytes, shownText());
  }
  data.types = std::move(targets);
  OpenWith(std::move(data));
}

qint64 Query::ExecSQL() {
  Close();
  if (!connection_) return run();  // which names the missing connection
  return connection_->OnSession([this] { return run(); });
}

// Rows the statement returns are stepped over and dropped, and MaxRows and MaxBytes do not apply.
// The count is read before the guard resets the statement; if a step throws, rowsAffected_ keeps
// its earlier value.
qint64 Query::run() {
  DriverStatement& stmt = execute();
  struct ResetAtExit {
    DriverStatement& s;
    ~ResetAtExit() { s.Reset(); }
  } resetAtExit{stmt};
  while (stmt.Step()) {
  }
  rowsAffected_ = stmt.RowsAffected();
  return rowsAffected_;
}

}  // namespace r01::data
