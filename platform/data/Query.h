#pragma once
// A statement on a connection. The statement is a list of lines in Oracle
// SQL with :name parameters (found by SqlTokenizer, so names inside
// literals, quoted identifiers and comments do not count; one name is one
// value wherever it occurs, whatever its letter case).
//
// Open() runs the statement and fetches its whole result into memory, then
// serves it as a DataSet. Two bounds stop a result that would not fit: its
// rows (MaxRows, none by default) and the bytes its RowStore holds
// (MaxBytes; else the connection's MaxResultBytes parameter; else
// kDefaultMaxBytes). Both are checked as each row arrives, so a result
// passing either fails with a StatementError having held no more than the
// bound plus one row; the driver then stops the statement on the server. Column types come from the engine's
// description, or from DeclareField for computed columns the engine cannot describe; the connection's map rules then
// give the field types. A computed column that is neither described nor declared takes its type from its values (text
// if any value is text; else a whole-number decimal when every value is whole, a floating decimal when any is not; else
// a blob; text when all are null). Column names are the engine's; the dialects make them what Oracle reports (unquoted
// names upper-case, quoted ones as written).
//
// A text value that is empty reads as NULL (Oracle has no empty text). A
// select item that is a bare TO_DATE(...) or SYSDATE (the dialect reports
// them) is a date column even where the engine cannot type it, unless
// DeclareField says otherwise.
//
// Both Open and ExecSQL connect a closed connection first (running its
// after-connect event). When the driver reports the session lost
// (ConnectionError), the query closes the connection before passing the
// error on, so the next statement connects again. The translated and prepared statement is kept and
// run again with new parameter values until the text changes or the
// connection closes, so a query executed in a loop is prepared once.

#include "platform/data/DataSet.h"
#include "platform/data/Dialect.h"
#include "platform/data/Param.h"

#include <QHash>
#include <QStringList>

#include <memory>
#include <optional>
#include <vector>

namespace r01::data {

class Connection;
class DriverStatement;

/// A statement with parameters, run on a Connection.
class Query : public DataSet {
 public:
  /// A query on connection (may be set later).
  explicit Query(Connection* connection = nullptr);
  ~Query() override;

  /// Binds the query to a connection (closing it first).
  void SetConnection(Connection* connection);
  /// The connection, or nullptr.
  Connection* GetConnection() const { return connection_; }

  /// The statement lines.
  const QStringList& SQL() const { return lines_; }
  /// The statement as one text, lines joined with "\n".
  QString SQLText() const { return lines_.join(u'\n'); }
  /// Replaces the statement (closing the query; parameter values of names
  /// that remain are kept).
  void SetSQL(const QStringList& lines);
  /// Replaces the statement with text split into lines.
  void SetSQLText(const QString& text);
  /// Appends one line.
  void AddSQL(const QString& line);
  /// Empties the statement.
  void ClearSQL() { SetSQL({}); }

  /// Number of distinct parameters.
  int ParamCount() const { return static_cast<int>(params_.size()); }
  /// Parameter i, in order of first occurrence.
  Param& Params(int i) { return params_.at(static_cast<size_t>(i)); }
  /// The parameter named name (without case); throws UsageError when absent.
  Param& ParamByName(const QString& name);
  /// The parameter named name, or nullptr.
  Param* FindParam(const QString& name);

  /// Declares the source type of a result column (by name, without case),
  /// used in place of what the engine reports; map rules still apply.
  void DeclareField(const QString& name, ColumnType type);

  /// Most rows Open fetches; a result holding more fails with a
  /// StatementError once the next row arrives (0: no bound).
  qint64 MaxRows = 0;
  /// Most bytes a result Open fetches may hold in memory (RowStore::Bytes:
  /// the cells, their texts and blobs); a result needing more fails with a
  /// StatementError once the row passing it arrives. 0: the connection's
  /// MaxResultBytes parameter (a byte count, see ParseByteCount), or
  /// kDefaultMaxBytes when it has none.
  qint64 MaxBytes = 0;
  /// The byte bound of a result when neither MaxBytes nor the connection sets one.
  static constexpr qint64 kDefaultMaxBytes = qint64(1) << 30;
  /// The byte bound Open applies (see MaxBytes). Throws UsageError when the
  /// connection's MaxResultBytes is not a byte count of at least 1.
  qint64 ByteBound() const;
  /// Reads a byte count: a whole number, optionally followed by K, M or G
  /// (either case; powers of 1024), without spaces. Nothing when text is
  /// not one or does not fit in 63 bits.
  static std::optional<qint64> ParseByteCount(const QString& text);
  /// A byte count as people read it: "1 GiB", "10 MiB", "512 KiB" when a
  /// whole number of them, else "N bytes".
  static QString FormatByteCount(qint64 bytes);

  /// Runs the statement and fetches its whole result, within MaxRows rows
  /// and ByteBound() bytes.
  void Open() override;
  /// Runs the statement without a result; returns the rows affected.
  qint64 ExecSQL();
  /// Rows affected by the last ExecSQL.
  qint64 RowsAffected() const { return rowsAffected_; }
  /// Drops the prepared statement (the connection calls this when it closes).
  void Unprepare() noexcept;

 private:
  DriverStatement& execute();
  void fetch();
  qint64 run();
  const TranslatedStatement& translated(const Dialect& d);
  QString shownText() const;
  void onTextChanged();

  Connection* connection_ = nullptr;
  QStringList lines_;
  std::vector<Param> params_;
  QHash<QString, ColumnType> declared_;
  const Dialect* cachedFor_ = nullptr;
  int cachedConnect_ = -1;
  std::optional<TranslatedStatement> cache_;
  std::unique_ptr<DriverStatement> prepared_;
  qint64 rowsAffected_ = 0;
};

}  // namespace r01::data
