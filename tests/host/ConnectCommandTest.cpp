/*
 * Checks what the connect command does and how a database name is displayed. The first test
 * dispatches whole command lines in this process, with a module path set in the environment, and
 * compares exit status and printed text. The second calls the function that shortens a --db value
 * for display and needs neither database nor module.
 */
#include "host/HostSession.h"
#include "platform/data/Connection.h"
#include "session/ModuleSettings.h"
#include "tests/support/CommandOutcome.h"
#include "tests/support/HostDatabaseFixture.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace r01;

namespace {

// The host's path: the module loaded and driven through its exports.
TEST(host_ConnectCommand, DrivesTheModuleThroughItsExports) {
  r01::testing::HostDatabaseFixture host;
  qputenv("R01_MODULE", R01_MODULE_PATH);
  const QString db = host.Path();
  struct Case {
    QStringList args;
    int status;
    const char* contains;
  };
  // Status 1 is a run that fails, here on a file that does not exist; status 2 is a wrong command
  // line. The last case names a good database, so only the "x" can be at fault.
  const Case cases[] = {
      {{"connect", "--db", db, "--company", "3", "--switch-company", "7"},
       0,
       "DBSyncXE: session open on %1\nSetEmpresa: company 7\nLibExit: module released\n"},
      {{"connect", "--db", host.FilePath("none.db")}, 1, "Cannot open database"},
      {{"connect", "--db", db, "--switch-company", "x"}, 2, "--switch-company needs a number"},
  };
  for (const Case& c : cases) {
    const r01::testing::CommandOutcome o = r01::testing::CommandOutcome::Dispatch(c.args);
    EXPECT_EQ(o.status, c.status) << o.err.toStdString();
    const QString expected = QString::fromUtf8(c.contains).replace("%1", db);
    // Success is looked for on standard output, failure on standard error. The first case's three
    // lines are one string, so they must appear in that order with nothing between them.
    EXPECT_TRUE((c.status == 0 ? o.out : o.err).contains(expected)) << o.out.toStdString() << o.err.toStdString();
  }
}

// What a command prints of --db never holds a server password.
TEST(host_ConnectCommand, ShownDatabaseLeavesOutTheServerPassword) {
  const struct {
    const char* db;
    const char* shown;
  } cases[] = {
      {"demo/dia.db", "demo/dia.db"},
      {"password=x.db", "password=x.db"},  // an SQLite file of that name
      {"host=/run/pg port=5432 dbname=r01 user=r01_user password=s3cr3t",
       "host=/run/pg port=5432 dbname=r01 user=r01_user"},
      {"password = 's3 cr\\'3t' host=db dbname=r01", "host=db dbname=r01"},
      {"host=db PASSWORD=s3cr3t dbname=r01", "host=db dbname=r01"},
      {"postgresql://r01_user:s3cr3t@db:5432/r01", "postgresql://r01_user@db:5432/r01"},
      {"postgresql://db/r01?user=u&password=s3cr3t&sslmode=disable", "postgresql://db/r01?user=u&sslmode=disable"},
      {"postgresql://db/r01?password=s3cr3t", "postgresql://db/r01?"},
  };
  for (const auto& c : cases) EXPECT_EQ(host::HostSession::ShownDatabase(c.db).toStdString(), c.shown) << c.db;
}

}  // namespace
