/*
 * Turns a command line into a host database filled with generated data, either as an SQLite file
 * or inside a PostgreSQL database. run() checks the arguments and collects them in a Request;
 * build() then takes the file or the server path, depending on the driver the FILE text belongs
 * to. Both paths get the role password first, open a connection with the configured limits and
 * hand it to fill(), which writes through it and closes it. report() ends both with one line on
 * io.out, while progress and the notice of a new password go to io.err.
 */
#include "host/DemoDbCommand.h"

#include "host/ArgumentError.h"
#include "host/CommandFailure.h"
#include "host/CommandLine.h"
#include "host/HostSession.h"
#include "host/ScratchFiles.h"
#include "hostdb/DemoDayGenerator.h"
#include "hostdb/HostSchema.h"
#include "platform/data/Connection.h"
#include "platform/data/Driver.h"
#include "session/GlobalLibrary.h"
#include "session/ModuleSettings.h"
#include "session/SettingsError.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryFile>

#include <filesystem>
#include <stdexcept>
#include <system_error>

namespace r01::host {

using r01::hostdb::DemoDayGenerator;

namespace {
// Days at least this large report their progress.
constexpr int kProgressFrom = 50000;

}  // namespace

QString DemoDbCommand::name() const { return QStringLiteral("demo-db"); }

QString DemoDbCommand::summary() const {
  return QStringLiteral("Create a stand-in host database holding an invented slaughter day");
}

// Usage errors are all thrown before build() is called, so a rejected command line creates no file
// and stores no new role password.
int DemoDbCommand::run(const QStringList& args, CommandIo& io) {
  CommandLine cl(name(),
                 QStringLiteral("FILE [--empty] [--seed N] [--animals N] [--date YYYY-MM-DD] [--user NAME] [--force]"),
                 QStringLiteral("Creates an SQLite file with the host schema and the application role (its password\n"
                                "comes from the module's settings, or is generated and stored there), then fills it\n"
                                "with one slaughter day of invented companies, lines, ranchers, lots, permits and\n"
                                "animals. The same seed, head count, date and user give the same rows."));
  cl.addOption(QStringLiteral("empty"), QString(), QStringLiteral("create the schema and role only, no data"));
  cl.addOption(QStringLiteral("seed"), QStringLiteral("N"), QStringLiteral("seed of the invented data (default 1)"));
  cl.addOption(QStringLiteral("animals"), QStringLiteral("N"),
               QStringLiteral("head slaughtered on the date, %1..%2 (default 4000)")
                   .arg(DemoDayGenerator::kMinAnimals)
                   .arg(DemoDayGenerator::kMaxAnimals));
  cl.addOption(QStringLiteral("date"), QStringLiteral("YYYY-MM-DD"),
               QStringLiteral("the slaughter date, %1..%2 (default today)")
                   .arg(DemoDayGenerator::FirstDate().toString(Qt::ISODate),
                        DemoDayGenerator::LastDate().toString(Qt::ISODate)));
  cl.addOption(QStringLiteral("user"), QStringLiteral("NAME"),
               QStringLiteral("database user granted every company (default %1)").arg(HostSession::DefaultUser()));
  cl.addOption(QStringLiteral("force"), QString(),
               QStringLiteral("replace FILE when it exists (on a server: drop and recreate the host database's\n"
                              "schemas, nothing else)"));
  // Declared before parse(), because UseLimitOptions() looks these options up in the parsed
  // command line further down.
  HostSession::AddLimitOptions(cl);
  cl.addPositional(QStringLiteral("FILE"),
                   QStringLiteral("the SQLite database file to create, or a PostgreSQL connection text\n"
                                  "('host=... dbname=... user=...' or postgresql://...) of the database to fill"));
  cl.parse(args);
  // Answered before the check for FILE, so asking for help needs no other argument.
  if (cl.helpRequested()) {
    io.out << cl.helpText();
    return 0;
  }

  Request request;
  if (cl.positionals().isEmpty() || cl.positionals().first().isEmpty())
    throw cl.error(QStringLiteral("FILE is required"));
  request.file = cl.positionals().first();
  request.empty = cl.isSet(QStringLiteral("empty"));
  request.force = cl.isSet(QStringLiteral("force"));
  // These three only shape generated rows, which --empty leaves out. --user stays allowed, since
  // the file build also passes it to the connection as User_Name.
  for (const char* dataOption : {"seed", "animals", "date"})
    if (request.empty && cl.isSet(QLatin1String(dataOption)))
      throw cl.error(QStringLiteral("--%1 does not go with --empty").arg(QLatin1String(dataOption)));

  if (cl.isSet(QStringLiteral("seed"))) {
    bool ok = false;
    request.seed = cl.value(QStringLiteral("seed")).toULongLong(&ok);
    // ok is false for text that is no number and for one beyond 64 bits: 18446744073709551615 is
    // the largest seed that parses.
    if (!ok)
      throw cl.error(
          QStringLiteral("--seed must be a whole number from 0, got '%1'").arg(cl.value(QStringLiteral("seed"))));
  }
  if (cl.isSet(QStringLiteral("animals"))) {
    bool ok = false;
    request.animals = cl.value(QStringLiteral("animals")).toInt(&ok);
    // The test of ok also catches overflow: 5000000000 does not fit an int and gets the same
    // message as a head count outside the range.
    if (!ok || request.animals < DemoDayGenerator::kMinAnimals || request.animals > DemoDayGenerator::kMaxAnimals)
      throw cl.error(QStringLiteral("--animals must be a whole number from %1 to %2, got '%3'")
                         .arg(DemoDayGenerator::kMinAnimals)
                         .arg(DemoDayGenerator::kMaxAnimals)
                         .arg(cl.value(QStringLiteral("animals"))));
  }
  request.date = QDate::currentDate();
  if (cl.isSet(QStringLiteral("date"))) {
    static const QRegularExpression kIsoDate(QStringLiteral("^\\d{4}-\\d{2}-\\d{2}$"));
    const QString text = cl.value(QStringLiteral("date"));
    // Two checks are needed. The pattern insists on padded fields, so 2024-2-3 is refused; QDate
    // then applies the calendar, so 2024-02-30 passes the pattern but gives an invalid date. Both
    // end in the error below.
    request.date = kIsoDate.match(text).hasMatch() ? QDate::fromString(text, Qt::ISODate) : QDate();
    if (!request.date.isValid())
      throw cl.error(QStringLiteral("--date must be a date written YYYY-MM-DD, got '%1'").arg(text));
  }
  request.user = cl.isSet(QStringLiteral("user")) ? cl.value(QStringLiteral("user")) : HostSession::DefaultUser();
  // Has to precede build(): the connections opened there take their limits from
  // ModuleSettings::EffectiveLimits().
  HostSession::UseLimitOptions(cl);
  // Gets the same four values that fill() later passes to Generate(), so an unusable combination
  // is reported as a usage error before any file or schema is touched. An empty answer means
  // usable. It runs for --empty too, then with the default seed and head count.
  const QString unusable = DemoDayGenerator::Check({request.seed, request.animals, request.date, request.user});
  if (!unusable.isEmpty()) throw cl.error(unusable);

  build(request, io);
  return 0;
}

void DemoDbCommand::build(const Request& request, CommandIo& io) {
  // Decided before QFileInfo sees the text, which would take a connection text for a path.
  if (r01::data::Driver::IdFor(request.file) == u"PG") return buildOnServer(request, io);
  const QFileInfo target(request.file);
  if (target.exists() && !request.force)
    throw CommandFailure(QStringLiteral("%1 already exists; give --force to replace it").arg(request.file));
  // An existing folder gets this far only with --force, and is refused even then, because a file
  // cannot be renamed over a folder.
  if (target.isDir()) throw CommandFailure(QStringLiteral("%1 is a folder, not a database file").arg(request.file));

  // Fetched before the scratch file exists, so a failure here leaves nothing to remove. A password
  // generated now stays in the settings even if the build fails later, and the next run uses it
  // again.
  const QString password = rolePassword(io);

  // Built beside the target, then moved over it in one step; on any failure
  // or terminating signal the scratch file and its journal go.
  QTemporaryFile scratch(request.file + QStringLiteral(".building-XXXXXX"));
  if (!scratch.open())
    throw CommandFailure(QStringLiteral("cannot create a file beside %1: %2").arg(request.file, scratch.errorString()));
  // Closes this handle but leaves the empty file on disk; it holds the unique name until the
  // connection below opens it by that name.
  scratch.close();
  ScratchFiles building(scratch.fileName());

  DemoDayGenerator::Summary summary;
  {
    // Lives in a block of its own so that the connection is gone before the file is renamed.
    r01::data::Connection connection;
    connection.ConnectionName = QStringLiteral("r01 demo-db");
    connection.SetParam(QStringLiteral("Database"), scratch.fileName());
    connection.SetParam(QStringLiteral("OpenMode"), QStringLiteral("Create"));
    connection.SetParam(QStringLiteral("User_Name"), request.user);
    r01::session::TGlobal_Library::ApplyLimits(connection, r01::session::ModuleSettings::EffectiveLimits());
    summary = fill(connection, request, password, io);
  }

  std::error_code error;
  // Replaces an existing target, which QFile::rename would refuse to do. The scratch file lies in
  // the target's folder because a rename cannot cross file systems. With the error_code overload a
  // failure does not throw by itself, so it can be reported as a CommandFailure.
  std::filesystem::rename(QFile::encodeName(scratch.fileName()).toStdString(),
                          QFile::encodeName(request.file).toStdString(), error);
  if (error)
    throw CommandFailure(QStringLiteral("cannot move the new database to %1: %2")
                             .arg(request.file, QString::fromLocal8Bit(error.message())));
  // Both guards are released only now that the rename has succeeded; the throw above leaves them
  // armed, so a database that could not be moved is cleaned up.
  building.Keep();
  scratch.setAutoRemove(false);

  report(request, request.file, summary, io);
}

void DemoDbCommand::buildOnServer(const Request& request, CommandIo& io) {
  using r01::hostdb::HostSchema;
  const QString password = rolePassword(io);
  r01::data::Connection connection;
  connection.ConnectionName = QStringLiteral("r01 demo-db");
  // The login comes from the connection text; request.user is the ERP user the data names.
  connection.SetParam(QStringLiteral("Database"), request.file);
  r01::session::TGlobal_Library::ApplyLimits(connection, r01::session::ModuleSettings::EffectiveLimits());
  const QStringList existing = HostSchema::ExistingPgSchemas(connection);
  // Without --force the schemas found are named in the error and nothing is dropped. When none are
  // found, --force changes nothing.
  if (!existing.isEmpty()) {
    if (!request.force)
      throw CommandFailure(
          QStringLiteral("the database already holds the host database (schemas %1); give --force to replace it")
              .arg(existing.join(QStringLiteral(", "))));
    HostSchema::DropPg(connection);
  }
  const DemoDayGenerator::Summary summary = fill(connection, request, password, io);
  // The connection text may hold a password: only the database's name is shown.
  static const QRegularExpression kDbName(QStringLiteral("(?:^|\\s)dbname\\s*=\\s*([^\\s']+)"));
  const QRegularExpressionMatch name = kDbName.match(request.file);
  report(request, name.hasMatch() ? QStringLiteral("database %1").arg(name.captured(1)) : QStringLiteral("database"),
         summary, io);
}

DemoDayGenerator::Summary DemoDbCommand::fill(r01::data::Connection& connection, const Request& request,
                                              const QString& password, CommandIo& io) {
  // Comes first in both modes: the generated rows need the schema, and with --empty this is the
  // whole job.
  r01::hostdb::HostSchema::CreateDatabase(connection, password);
  DemoDayGenerator::Summary summary;
  // With --empty the summary keeps its initial state; report() does not read it in that case.
  if (!request.empty) {
    DemoDayGenerator::Progress progress;
    // The default of 4000 head leaves the callback unset and runs silently; 50000 is the first
    // count that reports. Each line is flushed so that it appears while the rows are still being
    // written.
    if (request.animals >= kProgressFrom)
      progress = [&io](int percent) {
        io.err << "demo-db: " << percent << "% written\n";
        io.err.flush();
      };
    summary =
        DemoDayGenerator::Generate(connection, {request.seed, request.animals, request.date, request.user}, progress);
    // Done after the rows are in, since statistics taken earlier would describe empty tables.
    r01::hostdb::HostSchema::RefreshStatistics(connection);
  }
  // build() relies on this: the file must no longer be in use when it is renamed.
  connection.Close();
  return summary;
}

void DemoDbCommand::report(const Request& request, const QString& shown, const DemoDayGenerator::Summary& summary,
                           CommandIo& io) {
  if (request.empty) {
    io.out << shown << ": empty host database (schema and role)\n";
  } else {
    const QString day = request.date.toString(Qt::ISODate);
    // All eight texts go into one arg() call, which substitutes in a single pass, so a file name
    // containing "%2" is printed as it is. Chained calls would replace it. %5, the date, is used
    // twice.
    io.out << QStringLiteral("%1: %2 companies, %3 lots (%4 on %5), %6 head on %5, %7 permits, %8 animal records\n")
                  .arg(shown, QString::number(summary.companies), QString::number(summary.lots),
                       QString::number(summary.lotsOnDate), day, QString::number(summary.headOnDate),
                       QString::number(summary.permits), QString::number(summary.animalRecords));
  }
}

QString DemoDbCommand::rolePassword(CommandIo& io) {
  using r01::session::ModuleSettings;
  // A settings file that cannot be read or used is an error (SettingsError):
  // it is never taken for one without a password, so never written over.
  if (const auto stored = ModuleSettings::RolePassword()) return *stored;
  const QString password = ModuleSettings::GenerateRolePassword();
  // The password is returned only once it is stored; otherwise a database could get a role whose
  // password the settings do not know, and later sessions could not enable it.
  try {
    ModuleSettings::SetRolePassword(password);
  } catch (const r01::session::SettingsError& e) {
    throw CommandFailure(
        QStringLiteral("no role password is configured and a new one cannot be stored: %1").arg(e.message()));
  }
  io.err << "demo-db: no role password was configured; a new one is stored in " << ModuleSettings::FilePath() << '\n';
  io.err.flush();
  return password;
}

}  // namespace r01::host
