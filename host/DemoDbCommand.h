#pragma once
// "r01 demo-db FILE [--empty] [--seed N] [--animals N] [--date YYYY-MM-DD]
// [--user NAME] [--force]": builds a stand-in host database file, filled
// with one invented slaughter day (DemoDayGenerator) unless --empty.
//   - An existing FILE is left alone unless --force; the database is built
//     in a temporary file beside FILE and moved over it only once complete,
//     so a failed run never leaves a half-built FILE behind.
//   - The application role gets the password from the module's settings;
//     when none is set, a new one is generated and stored there (standard
//     error names the settings file, never the password).
//   - Progress goes to standard error for large days, a one-line summary to
//     standard output.

#include "host/Command.h"
#include "hostdb/DemoDayGenerator.h"

#include <QDate>

#include <cstdint>

namespace r01::host {

/// The "demo-db" subcommand.
class DemoDbCommand : public Command {
 public:
  /// "demo-db".
  QString name() const override;
  /// One line for the program's command list.
  QString summary() const override;
  /// Parses args and builds the file; returns 0 when it was written.
  /// Throws ArgumentError for a wrong command line and CommandFailure or
  /// DataError when the file cannot be built (see Command).
  int run(const QStringList& args, CommandIo& io) override;

 private:
  /// What the command line asks for.
  struct Request {
    QString file;            ///< the database file to create, or a server's connection text
    bool empty = false;      ///< schema and role only
    bool force = false;      ///< replace an existing file
    std::uint64_t seed = 1;  ///< seed of the invented data
    int animals = 4000;      ///< head on the slaughter date
    QDate date;              ///< the slaughter date
    QString user;            ///< database user granted every company
  };
  /// Builds the file the request describes and prints the summary.
  static void build(const Request& request, CommandIo& io);
  /// Builds the host database in the server database the request names.
  static void buildOnServer(const Request& request, CommandIo& io);
  /// Builds the schema and the role (protected by password) on connection,
  /// then the generated day unless the request is for an empty database;
  /// closes the connection and returns what was written.
  static r01::hostdb::DemoDayGenerator::Summary fill(r01::data::Connection& connection, const Request& request,
                                                     const QString& password, CommandIo& io);
  /// Prints the one-line summary of what was built in shown.
  static void report(const Request& request, const QString& shown,
                     const r01::hostdb::DemoDayGenerator::Summary& summary, CommandIo& io);
  /// The role password from the settings, generated and stored when none is set.
  static QString rolePassword(CommandIo& io);
};

}  // namespace r01::host
