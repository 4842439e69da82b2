/*
 * Runs one typed statement or a whole script against a database and writes results as they come.
 * All options are checked and the script is read and split before the session opens, so a bad
 * argument or unreadable script touches no database. The statements then run in order on the
 * session's one connection, and the first exception ends the loop. Each statement's kind, set when
 * it was cut, decides whether it is opened for rows or executed for its count.
 */
#include "host/SqlCommand.h"

#include "host/ArgumentError.h"
#include "host/CommandFailure.h"
#include "host/CommandLine.h"
#include "host/CsvWriter.h"
#include "host/HostSession.h"
#include "platform/data/Connection.h"
#include "platform/data/DataError.h"
#include "platform/data/DataType.h"
#include "platform/data/Query.h"

#include <QFile>
#include <QStringDecoder>

namespace r01::host {

using r01::data::Connection;
using r01::data::DataError;

namespace {
// A query stops the run past this many rows unless --max-rows says otherwise:
// generous for real work, and a bound for a statement that never ends.
constexpr qint64 kDefaultMaxRows = 10'000'000;
// The row store counts rows in an int.
constexpr qint64 kMostMaxRows = 2'000'000'000;
}  // namespace

QString SqlCommand::name() const { return QStringLiteral("sql"); }

QString SqlCommand::summary() const {
  return QStringLiteral("Run Oracle SQL statements or a script on a database file");
}

int SqlCommand::run(const QStringList& args, CommandIo& io) {
  CommandLine cl(name(), QStringLiteral("--db FILE (--file SCRIPT | STATEMENT)"),
                 QStringLiteral("Runs Oracle SQL in a module session (role, language and company set up as the\n"
                                "host's connection does). Query rows go to standard output as CSV\n"
                                "(text quoted, numbers and dates bare, null empty, binary as quoted hex);\n"
                                "other statements report their affected rows on standard error.\n"
                                "In a script, a statement ends with ';' at the end of a line, a PL/SQL block\n"
                                "with a line holding only '/'. The first error stops the run."));
  HostSession::AddOptions(cl);
  HostSession::AddLimitOptions(cl);
  cl.addOption(QStringLiteral("file"), QStringLiteral("SCRIPT"), QStringLiteral("UTF-8 script of statements to run"));
  cl.addOption(QStringLiteral("max-rows"), QStringLiteral("N"),
               QStringLiteral("most rows one query may return before the run stops (default %1)").arg(kDefaultMaxRows));
  cl.addOption(QStringLiteral("max-result-bytes"), QStringLiteral("N"),
               QStringLiteral("most memory one query's result may hold before the run stops: bytes, or a number\n"
                              "ending in K, M or G (default MaxResultBytes of r01.conf, else %1)")
                   .arg(r01::data::Query::FormatByteCount(r01::data::Query::kDefaultMaxBytes)));
  cl.addPositional(QStringLiteral("STATEMENT"), QStringLiteral("one statement to run (a final ';' is optional)"));
  cl.parse(args);
  // Help is answered before the required options are checked, so it can be asked for without a
  // database.
  if (cl.helpRequested()) {
    io.out << cl.helpText();
    return 0;
  }

  if (!cl.isSet(QStringLiteral("db"))) throw cl.error(QStringLiteral("--db FILE is required"));
  const bool fromScript = cl.isSet(QStringLiteral("file"));
  // Equal values mean that both sources were given or neither was; fromScript then tells which of
  // the two messages applies.
  if (fromScript == !cl.positionals().isEmpty())
    throw cl.error(fromScript ? QStringLiteral("give either --file SCRIPT or a STATEMENT, not both")
                              : QStringLiteral("give --file SCRIPT or a STATEMENT to run"));

  qint64 maxRows = kDefaultMaxRows;
  if (cl.isSet(QStringLiteral("max-rows"))) {
    const QString text = cl.value(QStringLiteral("max-rows"));
    bool ok = false;
    maxRows = text.toLongLong(&ok);
    // A text that is no number, or one too large for 64 bits, clears ok; 0 and 2000000001 parse
    // but fall outside the range.
    if (!ok || maxRows < 1 || maxRows > kMostMaxRows)
      throw cl.error(QStringLiteral("--max-rows takes a whole number from 1 to %1, not '%2'")
                         .arg(QString::number(kMostMaxRows), text));
  }

  // Zero is kept as the mark for "no bound given", which is why a typed 0 is refused below instead
  // of being passed on.
  qint64 maxBytes = 0;  // the session's bound
  if (cl.isSet(QStringLiteral("max-result-bytes"))) {
    const QString text = cl.value(QStringLiteral("max-result-bytes"));
    const std::optional<qint64> n = r01::data::Query::ParseByteCount(text);
    if (!n || *n < 1)
      throw cl.error(
          QStringLiteral("--max-result-bytes takes a byte count from 1 (a whole number, or one ending in K, M or G), "
                         "not '%1'")
              .arg(text));
    maxBytes = *n;
  }

  const QString script = cl.value(QStringLiteral("file"));
  std::vector<ScriptStatement> statements;
  if (fromScript) {
    // The whole script is cut up front. One that holds only comments or blanks gives an empty
    // list: the session still opens, nothing runs and the result is 0.
    statements = readScript(script);
  } else {
    // A typed statement is never cut at an inner ';': only a final one is dropped, and that not
    // for a block.
    std::optional<ScriptStatement> one = ScriptSplitter::single(cl.positionals().first());
    if (!one) throw cl.error(QStringLiteral("the STATEMENT holds no SQL"));
    statements.push_back(std::move(*one));
  }

  HostSession session(cl);  // a missing file fails here, before any statement
  // Refers into the session object, which therefore has to stay alive until the loop is done.
  Connection& connection = session.Connection();

  for (const ScriptStatement& statement : statements) {
    try {
      execute(connection, statement, maxRows, maxBytes, io);
    } catch (const DataError& e) {
      // A typed statement has no script position to add, so the original exception goes on
      // unchanged.
      if (!fromScript) throw;
      // Gives, for example, "load.sql:12: message". The three values go into one arg() call
      // because it replaces all markers in a single pass; chained calls would also replace a "%2"
      // that happens to stand in the path.
      throw CommandFailure(QStringLiteral("%1:%2: %3").arg(script, QString::number(statement.line), e.message()));
    }
  }
  return 0;
}

std::vector<ScriptStatement> SqlCommand::readScript(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly))
    throw CommandFailure(QStringLiteral("cannot read script '%1': %2").arg(path, file.errorString()));
  const QByteArray bytes = file.readAll();
  QStringDecoder decoder(QStringDecoder::Utf8);
  // The decoding happens in this conversion to QString, so hasError() may be asked only after it;
  // holding the result as auto would put the work off.
  QString text = decoder(bytes);
  if (decoder.hasError()) throw CommandFailure(QStringLiteral("script '%1' is not valid UTF-8").arg(path));
  if (text.startsWith(QChar(0xFEFF))) text.remove(0, 1);
  // The splitter counts CR LF as one line end, so this leaves the reported line numbers as they
  // were. It also turns line breaks inside string literals into LF; a lone CR stays.
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  return ScriptSplitter::split(text);
}

void SqlCommand::execute(Connection& connection, const ScriptStatement& statement, qint64 maxRows, qint64 maxBytes,
                         CommandIo& io) {
  // A new query object for each statement, so no text, limit or result carries over from the one
  // before.
  r01::data::Query query(&connection);
  query.SetSQLText(statement.text);
  query.MaxRows = maxRows;
  query.MaxBytes = maxBytes;
  if (statement.kind == StatementKind::Query) {
    query.Open();
    CsvWriter(io.out).write(query);
    // Flushed per statement, so the rows already written are out before a later statement can fail
    // or take its time.
    io.out.flush();
  } else {
    // Blocks come this way too: their kind matters for where a script ends them, not for how they
    // run.
    const qint64 rows = query.ExecSQL();
    io.err << rows << " row(s) affected\n";
    io.err.flush();
  }
}

}  // namespace r01::host
