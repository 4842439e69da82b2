#pragma once
// "r01 sql --db FILE (--file SCRIPT | STATEMENT)": runs Oracle SQL in a
// module session (HostSession) on an existing database file.
//   - Queries (SELECT, WITH) print their rows as CSV on standard output
//     (CsvWriter), each with its own header line.
//   - Other statements print "N row(s) affected" on standard error.
//   - A script (UTF-8) is cut by ScriptSplitter and runs statement by
//     statement; each commits on its own. The first failing statement
//     stops the run with "SCRIPT:LINE: <error>", LINE being where that
//     statement starts; the statements before it stay committed.
//   - A query stops the run once its result passes --max-rows rows or
//     --max-result-bytes bytes of memory (default: the session's bound,
//     MaxResultBytes of r01.conf, else Query::kDefaultMaxBytes).
//   - A missing database file is an error: the command never creates one.

#include "host/Command.h"
#include "host/ScriptSplitter.h"

namespace r01::data {
class Connection;
}

namespace r01::host {

/// The "sql" subcommand.
class SqlCommand : public Command {
 public:
  /// "sql".
  QString name() const override;
  /// One line for the program's command list.
  QString summary() const override;
  /// Parses args and runs the statement or script; returns 0 when
  /// everything ran. Throws ArgumentError or CommandFailure (see Command).
  int run(const QStringList& args, CommandIo& io) override;

 private:
  static std::vector<ScriptStatement> readScript(const QString& path);
  // Runs one statement; a query holds at most maxRows rows and maxBytes
  // bytes (0: the session's bound, see Query::MaxBytes).
  static void execute(r01::data::Connection& connection, const ScriptStatement& statement, qint64 maxRows,
                      qint64 maxBytes, CommandIo& io);
};

}  // namespace r01::host
