// The r01 commands on the private PostgreSQL server: demo-db builds the host
// database in a server database (refusing ours unless --force, which drops
// only ours), and the report's rows and both legends of generated days read
// from the server are, byte for byte, what the same days give on SQLite.

#include "hostdb/HostDatabase.h"
#include "hostdb/HostSchema.h"
#include "platform/data/Connection.h"
#include "platform/data/PgConnection.h"
#include "platform/data/Query.h"
#include "session/ModuleSettings.h"
#include "tests/support/CommandOutcome.h"
#include "tests/support/PgTestServer.h"
#include "tests/support/ScopedConfigHome.h"

#include <QDir>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

namespace {

using Outcome = r01::testing::CommandOutcome;

const QString kDate = QStringLiteral("2024-03-15");
const QString kRolePassword = QStringLiteral("PG-COMMANDS-ROLE-PASSWORD-123");

// The value of key (user, password) in a connection text.
QString textValue(const QString& text, const QString& key) {
  const QRegularExpression re(QStringLiteral("(?:^|\\s)%1=(\\S+)").arg(key));
  return re.match(text).captured(1);
}

class host_PgCommands : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    ASSERT_TRUE(QDir(dir_.path()).mkpath(QStringLiteral("config")));
    config_ = std::make_unique<r01::testing::ScopedConfigHome>(dir_.filePath(QStringLiteral("config")));
    r01::session::ModuleSettings::SetRolePassword(kRolePassword);
    R01_REQUIRE_PG_INTO(owner_, "owner");
    R01_REQUIRE_PG_INTO(user_, "user");
  }

  // Runs sql as the server database's owner, role not needed.
  void asOwner(const QString& sql) {
    r01::hostdb::HostDatabase::InstallProfiles();
    r01::data::Connection c;
    c.SetParam(QStringLiteral("Database"), owner_);
    c.ExecSQL(sql);
  }

  QTemporaryDir dir_;
  std::unique_ptr<r01::testing::ScopedConfigHome> config_;
  QString owner_;
  QString user_;
};

TEST_F(host_PgCommands, DemoDbRefusesOurSchemasAndForceReplacesOnlyThem) {
  const QString password = textValue(owner_, QStringLiteral("password"));
  ASSERT_FALSE(password.isEmpty());
  const Outcome first = Outcome::Dispatch({"demo-db", owner_, "--empty", "--force"});
  ASSERT_EQ(first.status, 0) << first.err.toStdString();
  EXPECT_EQ(first.out, "database r01: empty host database (schema and role)\n");

  const Outcome again = Outcome::Dispatch({"demo-db", owner_, "--empty"});
  EXPECT_EQ(again.status, 1);
  EXPECT_TRUE(again.err.contains("already holds the host database")) << again.err.toStdString();

  // Something of the database's own, beside ours, survives --force.
  asOwner(QStringLiteral("DROP TABLE IF EXISTS PUBLIC.NOT_OURS"));
  asOwner(QStringLiteral("CREATE TABLE PUBLIC.NOT_OURS (ID NUMBER(3))"));
  asOwner(QStringLiteral("INSERT INTO PUBLIC.NOT_OURS (ID) VALUES (7)"));
  const Outcome forced = Outcome::Dispatch({"demo-db", owner_, "--force", "--animals", "50", "--date", kDate});
  ASSERT_EQ(forced.status, 0) << forced.err.toStdString();
  EXPECT_TRUE(forced.out.startsWith("database r01: 3 companies,")) << forced.out.toStdString();
  for (const Outcome* o : {&first, &again, &forced}) {
    EXPECT_FALSE(o->out.contains(password));
    EXPECT_FALSE(o->err.contains(password));
    EXPECT_FALSE(o->err.contains(kRolePassword));
  }
  {
    r01::data::Connection c;
    c.SetParam(QStringLiteral("Database"), owner_);
    r01::data::Query q(&c);
    q.SetSQLText(QStringLiteral("select count(*) N from PUBLIC.NOT_OURS"));
    q.Open();
    EXPECT_EQ(q.Fields(0).AsInteger(), 1);
  }
  asOwner(QStringLiteral("DROP TABLE PUBLIC.NOT_OURS"));

  // The rebuilt database holds the generated day for the login user.
  const Outcome rows =
      Outcome::Dispatch({"sql", "--db", user_, "--user", textValue(user_, QStringLiteral("user")), "--password",
                         textValue(user_, QStringLiteral("password")), "select count(*) N from NORVA_PEC.LOTE_ABATE"});
  ASSERT_EQ(rows.status, 0) << rows.err.toStdString();
  EXPECT_NE(rows.out, "N\n0\n");

  // The host's path on the server names the database, never the password.
  qputenv("R01_MODULE", R01_MODULE_PATH);
  const Outcome connected = Outcome::Dispatch(
      {"connect", "--db", user_, "--user", textValue(user_, QStringLiteral("user")), "--switch-company", "2"});
  ASSERT_EQ(connected.status, 0) << connected.err.toStdString();
  EXPECT_TRUE(connected.out.contains("dbname=r01")) << connected.out.toStdString();
  EXPECT_FALSE(connected.out.contains(textValue(user_, QStringLiteral("password"))));
}

// Every line of the report's rows and both legends, for every line the
// report offers and both permit listings, of two generated days.
TEST_F(host_PgCommands, RowsAndLegendsEqualSqlitesByteForByte) {
  const QString login = textValue(user_, QStringLiteral("user"));
  const QString loginPassword = textValue(user_, QStringLiteral("password"));
  struct Day {
    int seed;
    int animals;
  };
  for (const Day d : {Day{2, 3000}, Day{9, 5000}}) {
    const QString file = dir_.filePath(QStringLiteral("day-%1.db").arg(d.seed));
    // The ERP user of both days is the server's login, so USER reads alike.
    const QStringList day = {
        "--seed", QString::number(d.seed), "--animals", QString::number(d.animals), "--date", kDate, "--user", login};
    const Outcome sqlite = Outcome::Dispatch(QStringList{"demo-db", file} + day);
    ASSERT_EQ(sqlite.status, 0) << sqlite.err.toStdString();
    const Outcome server = Outcome::Dispatch(QStringList{"demo-db", owner_, "--force"} + day);
    ASSERT_EQ(server.status, 0) << server.err.toStdString();
    EXPECT_EQ(server.out.section(':', 1), sqlite.out.section(':', 1));

    int lines = 0;
    for (const char* line : {"101", "201", "301", "302"})
      for (const char* mode : {"0", "1"})
        for (const QStringList& command : {QStringList{"rows"}, QStringList{"legend", "--kind", "motivos"},
                                           QStringList{"legend", "--kind", "habilitacoes"}}) {
          const QStringList args = QStringList{"--line", line,  "--date",     kDate,         "--gta-mode", mode,
                                               "--user", login, "--password", loginPassword, "--company",  "1"};
          const Outcome a = Outcome::Dispatch(command + QStringList{"--db", file} + args);
          const Outcome b = Outcome::Dispatch(command + QStringList{"--db", user_} + args);
          const std::string what =
              QStringLiteral("seed %1 line %2 mode %3 %4").arg(d.seed).arg(line, mode, command.join(' ')).toStdString();
          ASSERT_EQ(a.status, 0) << what << ": " << a.err.toStdString();
          ASSERT_EQ(b.status, 0) << what << ": " << b.err.toStdString();
          EXPECT_EQ(b.out.toStdString(), a.out.toStdString()) << what;
          lines += static_cast<int>(a.out.count('\n'));
        }
    // The days are not trivially empty.
    EXPECT_GT(lines, d.animals / 20) << "seed " << d.seed;
  }
}

// What a login keeps for itself (ALTER ROLE CURRENT_USER SET) changes
// nothing in the report's rows: each setting in turn, then the rows again.
TEST_F(host_PgCommands, RowsAreTheSameWhateverTheLoginKeepsForItself) {
  const QString login = textValue(user_, QStringLiteral("user"));
  const Outcome day = Outcome::Dispatch(
      {"demo-db", owner_, "--force", "--seed", "3", "--animals", "1000", "--date", kDate, "--user", login});
  ASSERT_EQ(day.status, 0) << day.err.toStdString();
  const QStringList rows = {
      "rows",      "--db", user_,    "--user", login,    "--password", textValue(user_, QStringLiteral("password")),
      "--company", "1",    "--line", "101",    "--date", kDate};
  const Outcome before = Outcome::Dispatch(rows);
  ASSERT_EQ(before.status, 0) << before.err.toStdString();
  ASSERT_GT(before.out.count('\n'), 5);

  // The login's own session, which its connection text's options protect
  // from the settings it makes; they go again whatever happens.
  r01::hostdb::HostDatabase::InstallProfiles();
  r01::data::Connection guard;
  guard.SetParam(QStringLiteral("Database"),
                 user_ + QStringLiteral(" options='-c default_transaction_read_only=off -c statement_timeout=0 "
                                        "-c idle_session_timeout=0 -c lock_timeout=0'"));
  auto& login_ = dynamic_cast<r01::data::PgConnection&>(guard.EnsureConnected());
  struct Reset {
    r01::data::PgConnection& login;
    ~Reset() {
      try {
        login.Exec(QStringLiteral("ALTER ROLE CURRENT_USER RESET ALL"));
      } catch (const r01::Error& e) {
        ADD_FAILURE() << "cannot reset the login's settings: " << e.what();
      }
    }
  } reset{login_};

  const struct {
    const char* name;
    const char* value;
  } cases[] = {
      {"statement_timeout", "5ms"},
      {"default_transaction_read_only", "on"},
      {"idle_session_timeout", "50ms"},
      {"idle_in_transaction_session_timeout", "1ms"},
      {"lock_timeout", "1ms"},
      {"DateStyle", "SQL, DMY"},
      {"IntervalStyle", "iso_8601"},
      {"extra_float_digits", "-15"},
      {"bytea_output", "escape"},
      {"search_path", "norva_pec, public"},
      {"TimeZone", "Pacific/Kiritimati"},
      {"standard_conforming_strings", "off"},
      {"default_transaction_isolation", "serializable"},
      {"default_transaction_deferrable", "on"},
      {"transform_null_equals", "on"},
      {"row_security", "off"},
      {"enable_indexscan", "off"},
      {"work_mem", "64kB"},
  };
  for (const auto& c : cases) {
    login_.Exec(
        QStringLiteral("ALTER ROLE CURRENT_USER SET %1 = '%2'").arg(QLatin1String(c.name), QLatin1String(c.value)));
    const Outcome after = Outcome::Dispatch(rows);
    login_.Exec(QStringLiteral("ALTER ROLE CURRENT_USER RESET ALL"));
    EXPECT_EQ(after.status, 0) << c.name << " = " << c.value << ": " << after.err.toStdString();
    EXPECT_EQ(after.out.toStdString(), before.out.toStdString()) << c.name << " = " << c.value;
  }
}

// A terminated or interrupted r01 cancels the statement it runs on the
// server before it ends: the server's statement is gone within seconds,
// not when the statement would have ended.
TEST_F(host_PgCommands, ASignalCancelsTheStatementOnTheServer) {
  const Outcome empty = Outcome::Dispatch({"demo-db", owner_, "--empty", "--force"});
  ASSERT_EQ(empty.status, 0) << empty.err.toStdString();
  r01::hostdb::HostDatabase::InstallProfiles();
  r01::data::Connection probe;
  probe.SetParam(QStringLiteral("Database"), user_);
  // r01's sessions running the sleep, this one's own left out.
  const auto sleeping = [&probe] {
    r01::data::Query q(&probe);
    q.SetSQLText(
        QStringLiteral("select count(*) N from pg_stat_activity where application_name = 'r01' and state = 'active' "
                       "and query ilike '%pg_sleep(60)%' and pid <> pg_backend_pid()"));
    q.Open();
    return q.FieldByName(QStringLiteral("N")).AsInteger();
  };
  const QByteArray program = R01_PROGRAM_PATH;
  const QList<QByteArray> args = {program,
                                  "sql",
                                  "--db",
                                  user_.toUtf8(),
                                  "--user",
                                  textValue(user_, QStringLiteral("user")).toUtf8(),
                                  "--password",
                                  textValue(user_, QStringLiteral("password")).toUtf8(),
                                  "select pg_sleep(60) S from dual"};
  for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
    ASSERT_EQ(sleeping(), 0) << "a sleep of an earlier run is still there";
    std::vector<char*> argv;
    for (const QByteArray& a : args) argv.push_back(const_cast<char*>(a.constData()));
    argv.push_back(nullptr);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      execv(argv[0], argv.data());
      _exit(127);
    }
    bool started = false;
    for (int i = 0; i < 200 && !started; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
      started = sleeping() == 1;
    }
    kill(child, signal);
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(started) << "r01 sql never ran its statement (signal " << signal << ")";
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal)
        << "r01 ends as the signal ends it (signal " << signal << ", status " << status << ")";
    int left = 1;
    for (int i = 0; i < 50 && left != 0; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
      left = sleeping();
    }
    EXPECT_EQ(left, 0) << "the statement still runs on the server 5 s after signal " << signal;
    // Whatever the outcome, the next round starts without a sleeper.
    probe.ExecSQL(
        QStringLiteral("select pg_cancel_backend(pid) C from pg_stat_activity where application_name = "
                       "'r01' and query ilike '%pg_sleep(60)%' and pid <> pg_backend_pid()"));
    for (int i = 0; i < 50 && sleeping() != 0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
}

}  // namespace
