#include "hostdb/HostDatabase.h"
#include "platform/data/Connection.h"
#include "platform/data/Query.h"
#include "session/ModuleSettings.h"
#include "tests/support/CommandOutcome.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <csignal>

#include <signal.h>

using Outcome = r01::testing::CommandOutcome;
using r01::session::ModuleSettings;

namespace {

// Runs "r01 demo-db ..." in-process with the module's settings in a
// private folder.
class host_DemoDbCommand : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    ASSERT_TRUE(QDir(dir_.path()).mkpath(QStringLiteral("config")));
    savedConfig_ = qgetenv("XDG_CONFIG_HOME");
    hadConfig_ = qEnvironmentVariableIsSet("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", dir_.filePath(QStringLiteral("config")).toLocal8Bit());
    db_ = dir_.filePath(QStringLiteral("demo.db"));
  }
  void TearDown() override {
    if (hadConfig_)
      qputenv("XDG_CONFIG_HOME", savedConfig_);
    else
      qunsetenv("XDG_CONFIG_HOME");
  }

  static Outcome run(const QStringList& args) { return Outcome::Dispatch(args); }

  QByteArray fileDigest() const {
    QFile f(db_);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
  }

  // Lots in the file, read in a session that enables the role with the
  // password from the settings.
  qint64 lots() const {
    r01::hostdb::HostDatabase::InstallProfiles();
    r01::data::Connection c;
    c.SetParam(QStringLiteral("Database"), db_);
    r01::hostdb::HostDatabase::EnableRole(c, ModuleSettings::RolePassword().value_or(QString()));
    r01::data::Query q(&c);
    q.SetSQLText(QStringLiteral("SELECT COUNT(*) FROM NORVA_PEC.LOTE_ABATE"));
    q.Open();
    return q.Fields(0).AsInteger();
  }

  QTemporaryDir dir_;
  QString db_;
  QByteArray savedConfig_;
  bool hadConfig_ = false;
};

TEST_F(host_DemoDbCommand, WrongCommandLinesStopBeforeTouchingFileOrSettings) {
  const struct {
    QStringList args;  // after "demo-db FILE"
    const char* error;
  } cases[] = {
      {{"--animals", "9"}, "--animals must be a whole number from 10 to 500000, got '9'"},
      {{"--animals", "500001"}, "--animals must be a whole number from 10 to 500000, got '500001'"},
      {{"--animals", "muitos"}, "--animals must be a whole number"},
      {{"--date", "2024-02-30"}, "--date must be a date written YYYY-MM-DD, got '2024-02-30'"},
      {{"--date", "20/05/2024"}, "--date must be a date written YYYY-MM-DD"},
      {{"--date", "2024-5-20"}, "--date must be a date written YYYY-MM-DD"},
      {{"--seed", "abc"}, "--seed must be a whole number from 0, got 'abc'"},
      {{"--seed", "-1"}, "--seed must be a whole number from 0"},
      {{"--empty", "--animals", "100"}, "--animals does not go with --empty"},
      {{"--user", ""}, "user name must have 1..30 characters"},
      {{"other.db"}, "other.db"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args.join(u' ').toStdString());
    const Outcome r = run(QStringList{QStringLiteral("demo-db"), db_} + c.args);
    EXPECT_EQ(r.status, 2);
    EXPECT_TRUE(r.err.startsWith(QStringLiteral("r01: "))) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains(QString::fromUtf8(c.error))) << r.err.toStdString();
  }
  const Outcome noFile = run({QStringLiteral("demo-db")});
  EXPECT_EQ(noFile.status, 2);
  EXPECT_TRUE(noFile.err.contains(QStringLiteral("FILE is required"))) << noFile.err.toStdString();

  EXPECT_FALSE(QFile::exists(db_));
  EXPECT_FALSE(QFile::exists(ModuleSettings::FilePath()));
}

TEST_F(host_DemoDbCommand, CreatesOnceThenReplacesOnlyWhenForced) {
  // First run: no password configured yet, so one is made and stored.
  const Outcome created = run({"demo-db", db_, "--animals", "60", "--date", "2024-05-20", "--seed", "4"});
  ASSERT_EQ(created.status, 0) << created.err.toStdString();
  EXPECT_TRUE(created.out.contains(QStringLiteral("60 head on 2024-05-20"))) << created.out.toStdString();
  EXPECT_TRUE(created.err.contains(ModuleSettings::FilePath())) << created.err.toStdString();
  const auto password = ModuleSettings::RolePassword();
  ASSERT_TRUE(password.has_value());
  EXPECT_FALSE(created.err.contains(*password));
  EXPECT_FALSE(created.out.contains(*password));
  EXPECT_GT(lots(), 0);

  // Without --force the file stays as it is.
  const QByteArray before = fileDigest();
  const Outcome refused = run({"demo-db", db_, "--animals", "80"});
  EXPECT_EQ(refused.status, 1);
  EXPECT_TRUE(refused.err.contains(QStringLiteral("already exists; give --force to replace it")))
      << refused.err.toStdString();
  EXPECT_EQ(fileDigest(), before);

  // With --force it is replaced, under the password already configured.
  const Outcome replaced = run({"demo-db", db_, "--empty", "--force"});
  ASSERT_EQ(replaced.status, 0) << replaced.err.toStdString();
  EXPECT_TRUE(replaced.out.contains(QStringLiteral("empty host database"))) << replaced.out.toStdString();
  EXPECT_TRUE(replaced.err.isEmpty()) << replaced.err.toStdString();
  EXPECT_EQ(ModuleSettings::RolePassword(), password);
  EXPECT_EQ(lots(), 0);

  // Nothing is left behind but the database and the settings folder.
  EXPECT_EQ(QDir(dir_.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries),
            QStringList({QStringLiteral("config"), QStringLiteral("demo.db")}));
}

}  // namespace

namespace {

// A settings file that is there but cannot be used stops the build: it is
// never taken for one without a password and written over (which would lock
// every database built with the old password out).
TEST_F(host_DemoDbCommand, AnUnusableSettingsFileIsAnErrorAndStaysAsItWas) {
  const QString settings = ModuleSettings::FilePath();
  struct Case {
    const char* name;
    QByteArray content;  // empty: the settings path is a folder
    const char* contains;
  };
  // (Contents of different lengths: QSettings keeps what it read of a file
  // that keeps its size and time.)
  const Case cases[] = {
      {"a folder", {}, "cannot read the settings file"},
      {"a list", "[database]\nRolePassword=ANTIGA, SENHA\n", "is not one text"},
      {"a control character", "[database]\nRolePassword=ANTIGA\\0OUTRA\\0SENHA\n", "cannot hold"},
  };
  for (const Case& c : cases) {
    QDir(settings).removeRecursively();
    QFile::remove(settings);
    if (c.content.isEmpty()) {
      ASSERT_TRUE(QDir().mkpath(settings));
    } else {
      QFile f(settings);
      ASSERT_TRUE(f.open(QIODevice::WriteOnly));
      f.write(c.content);
    }
    const Outcome o = run({"demo-db", db_, "--empty"});
    EXPECT_EQ(o.status, 1) << c.name << ": " << o.err.toStdString();
    EXPECT_TRUE(o.err.contains(c.contains)) << c.name << ": " << o.err.toStdString();
    EXPECT_TRUE(o.err.contains(settings)) << c.name << ": " << o.err.toStdString();
    EXPECT_FALSE(o.err.contains("ANTIGA")) << c.name;
    EXPECT_FALSE(QFile::exists(db_)) << c.name;
    if (c.content.isEmpty()) {
      EXPECT_TRUE(QFileInfo(settings).isDir()) << c.name;
    } else {
      QFile f(settings);
      ASSERT_TRUE(f.open(QIODevice::ReadOnly));
      EXPECT_EQ(f.readAll(), c.content) << c.name << ": the settings file was written over";
    }
  }
}

// The real program stopped by a signal half-way through a large day leaves
// neither the scratch database nor its journal beside the target.
TEST_F(host_DemoDbCommand, ASignalHalfWayLeavesNoScratchFiles) {
  ModuleSettings::SetRolePassword(QStringLiteral("SENHADOTESTEDESINAL"));
  for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
    QProcess program;
    program.start(QStringLiteral(R01_PROGRAM_PATH), {"demo-db", db_, "--animals", "500000"});
    ASSERT_TRUE(program.waitForStarted());
    // Wait until the build writes its journal, then stop it.
    bool journal = false;
    for (int i = 0; i < 6000 && !journal && program.state() == QProcess::Running; ++i) {
      for (const QString& name : QDir(dir_.path()).entryList(QDir::Files))
        if (name.startsWith("demo.db.building-") && name.endsWith("-journal")) journal = true;
      if (!journal) QThread::msleep(5);
    }
    ASSERT_TRUE(journal) << "the build ended before it could be stopped";
    QThread::msleep(50);
    ::kill(static_cast<pid_t>(program.processId()), signal);
    ASSERT_TRUE(program.waitForFinished(30000));
    EXPECT_EQ(program.exitStatus(), QProcess::CrashExit) << "signal " << signal;
    const QStringList left = QDir(dir_.path()).entryList(QDir::Files);
    EXPECT_TRUE(left.isEmpty()) << "signal " << signal << ": " << left.join(' ').toStdString();
  }
}

}  // namespace
