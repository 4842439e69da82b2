#pragma once
// Generated slaughter days for the benchmarks (seed 7, 2024-03-15), on
// either engine, and a module session opened on one as the host would.
//
// SQLite: one database file per head count, built once per process in a
// temporary folder. PostgreSQL: the project's private server
// (scripts/pg.sh, started here when it is not running), whose database r01
// holds one day at a time: asking for another head count drops the host
// schemas and builds that day (then gathers the tables' statistics, as a
// server's routine maintenance would). The server's sessions log in as
// r01_user, the file's as OPERADOR; both enable the application role.

#include "session/GlobalLibrary.h"

#include <QDate>
#include <QString>

#include <memory>

namespace r01::bench {

/// The engines a day is generated on.
enum class Engine { Sqlite, Pg };

/// Benchmark days and sessions.
class GeneratedDay {
 public:
  /// The slaughter date of every generated day.
  static QDate Date() { return QDate(2024, 3, 15); }
  /// The database file of the SQLite day with animals head (built on first call).
  static const QString& Database(int animals);
  /// A data module connected to the SQLite day (user OPERADOR, company 1).
  static std::unique_ptr<r01::session::TGlobal_Library> Session(int animals);
  /// A data module connected to the day with animals head on engine
  /// (company 1); on the server, the day is built first when the database
  /// holds another. Throws std::runtime_error when the server cannot be
  /// started or reached.
  static std::unique_ptr<r01::session::TGlobal_Library> Session(Engine engine, int animals);
};

}  // namespace r01::bench
