#pragma once
// Generated slaughter days for the benchmarks: one stand-in host database
// per head count (seed 7, 2024-03-15), built once per process in a
// temporary folder, and a module session opened on it as the host would.

#include "GlobalLibrary.h"

#include <QDate>
#include <QString>

#include <memory>

namespace r01::bench {

/// Benchmark days and sessions.
class GeneratedDay {
 public:
  /// The slaughter date of every generated day.
  static QDate Date() { return QDate(2024, 3, 15); }
  /// The database file of the day with animals head (built on first call).
  static const QString& Database(int animals);
  /// A data module connected to that day (user OPERADOR, company 1).
  static std::unique_ptr<r01::session::TGlobal_Library> Session(int animals);
};

}  // namespace r01::bench
