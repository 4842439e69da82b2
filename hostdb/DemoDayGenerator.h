#pragma once
// Fills a freshly created stand-in host database with one invented
// slaughter day, so the report has something realistic to show and the
// tests and benchmarks have a known body of data.
//
// A day is built from a seed alone: the generator draws every choice from
// its own splitmix64 stream, so the same seed, head count, date and user
// give the same rows on every platform and library version. Rows go in
// through one prepared insert per table inside one transaction, lot by lot,
// so memory stays flat whatever the day's size.
//
// What a day holds (see hostdb/README.md, "Demo data"): three companies
// with their lines, settings and logos; cities and postal codes; ranchers,
// buyers and farms; purchase orders, receipts, receipt items, slaughter lots
// with their corral allocations; transit permits with age bands; one record
// per identified animal; disqualifications with their histories; sanitary
// slaughter; destinations and reasons. The day's head count is the sum,
// over the lots dated that day, of their allocations in situation 'C'
// (QUANTIDADE + QUANTIDADE_REJEITADO + QUANTIDADE_EMERGENCIA +
// QUANTIDADE_MORTO); it equals Options::animals exactly. A few lots land on
// the day before and the day after; that count leaves them out.

#include <QDate>
#include <QString>

#include <cstdint>
#include <functional>

namespace r01::data {
class Connection;
}

namespace r01::hostdb {

/// Writes one invented slaughter day into a stand-in host database.
class DemoDayGenerator {
 public:
  /// Smallest day the generator builds, in head.
  static constexpr int kMinAnimals = 10;
  /// Largest day the generator builds, in head.
  static constexpr int kMaxAnimals = 500000;

  /// Earliest slaughter date: the day's cattle arrive two days before it at
  /// the earliest, and every date must lie in the years 1 to 9999.
  static QDate FirstDate() { return {1, 1, 3}; }
  /// Latest slaughter date: lots are dated up to a day after it.
  static QDate LastDate() { return {9999, 12, 30}; }

  /// What to generate.
  struct Options {
    /// Seed of every random choice; equal options give equal rows.
    std::uint64_t seed = 1;
    /// Head slaughtered on the date, kMinAnimals..kMaxAnimals.
    int animals = 4000;
    /// The slaughter date, FirstDate()..LastDate().
    QDate date;
    /// Database user granted every company (stored upper-case).
    QString userName = QStringLiteral("OPERADOR");
  };

  /// What was written.
  struct Summary {
    int companies = 0;         ///< companies (EMPRESA rows)
    int productionLines = 0;   ///< production lines of every kind
    int lots = 0;              ///< slaughter lots on every date
    int lotsOnDate = 0;        ///< slaughter lots on the slaughter date
    qint64 headOnDate = 0;     ///< head on the slaughter date (equals Options::animals)
    int permits = 0;           ///< transit permits (GTA rows)
    qint64 animalRecords = 0;  ///< animal records (DIA rows)
  };

  /// Told the share of the work done, in percent: every 5 points and 100 at the end.
  using Progress = std::function<void(int percent)>;

  /// The reason options cannot be generated ("animals must be 10..500000,
  /// got 3"), or an empty text when they can.
  static QString Check(const Options& options);

  /// Writes the day into connection, whose database already holds the
  /// schema and no data, in one transaction (rolled back on failure).
  /// Throws r01::Error with Check's reason for unusable options
  /// and r01::data::DataError, naming the statement, when a row is refused.
  static Summary Generate(r01::data::Connection& connection, const Options& options, const Progress& progress = {});
};

}  // namespace r01::hostdb
