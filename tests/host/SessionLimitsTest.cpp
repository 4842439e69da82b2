// The session limits of the commands that run the module in process: the
// statement timeout on the embedded engine (through its progress handler),
// from r01.conf and from --statement-timeout, which wins; malformed limits
// on the command line (exit 2) and in r01.conf (exit 1, naming the file and
// the setting); the commands that drive a loaded module take no limit options.

#include "session/ModuleSettings.h"
#include "tests/support/CommandOutcome.h"
#include "tests/support/HostDatabaseFixture.h"

#include <QFile>
#include <QSettings>

#include <gtest/gtest.h>

using Outcome = r01::testing::CommandOutcome;
using r01::session::ModuleSettings;

namespace {

// Counts to a billion: minutes of work for the engine.
const QString kEndless = QStringLiteral(
    "with recursive c(n) as (select 1 from dual union all select n + 1 from c where n < 1000000000) "
    "select count(*) N from c");

class host_SessionLimits : public ::testing::Test {
 protected:
  // Writes [database] key=value beside the fixture's role password.
  void setting(const QString& key, const QString& value) {
    QSettings settings(ModuleSettings::FilePath(), QSettings::IniFormat);
    settings.setValue(QStringLiteral("database/") + key, value);
    settings.sync();
  }

  r01::testing::HostDatabaseFixture host_;
};

TEST_F(host_SessionLimits, StatementTimeoutStopsAnEndlessStatementOnTheEmbeddedEngine) {
  const struct {
    const char* name;
    const char* file;    // StatementTimeout in r01.conf, nullptr for none
    const char* option;  // --statement-timeout, nullptr for none
  } cases[] = {
      {"the option", nullptr, "1"},
      {"r01.conf", "1", nullptr},
      {"the option over r01.conf", "0", "1"},
  };
  for (const auto& c : cases) {
    if (c.file) setting(QStringLiteral("StatementTimeout"), QLatin1String(c.file));
    QStringList args{"sql", "--db", host_.Path()};
    if (c.option) args << "--statement-timeout" << QLatin1String(c.option);
    const Outcome r = Outcome::Dispatch(args << kEndless);
    EXPECT_EQ(r.status, 1) << c.name << ": " << r.out.toStdString() << r.err.toStdString();
    EXPECT_TRUE(
        r.err.contains("The statement ran longer than 1 s (StatementTimeout in r01.conf, --statement-timeout) "
                       "and was cancelled"))
        << c.name << ": " << r.err.toStdString();
  }
  // A statement within the bound runs as before.
  setting(QStringLiteral("StatementTimeout"), QStringLiteral("1"));
  const Outcome quick = Outcome::Dispatch(
      {"sql", "--db", host_.Path(),
       "with recursive c(n) as (select 1 from dual union all select n + 1 from c where n < 1000) select count(*) N "
       "from c"});
  EXPECT_EQ(quick.status, 0) << quick.err.toStdString();
  EXPECT_EQ(quick.out, "N\n1000\n");
}

TEST_F(host_SessionLimits, MalformedLimitsAreRefused) {
  for (const char* option : {"--connect-timeout", "--statement-timeout", "--lock-timeout"})
    for (const char* value : {"-1", "1.5", "ten", "1000001", ""}) {
      const Outcome r = Outcome::Dispatch({"sql", "--db", host_.Path(), option, value, "select 1 N from dual"});
      EXPECT_EQ(r.status, 2) << option << ' ' << value << ": " << r.err.toStdString();
      EXPECT_TRUE(r.err.contains(QLatin1String(option) + QStringLiteral(" needs a whole number of seconds")))
          << r.err.toStdString();
    }
  setting(QStringLiteral("LockTimeout"), QStringLiteral("soon"));
  for (const QStringList& command :
       {QStringList{"sql", "--db", host_.Path(), "select 1 N from dual"},
        QStringList{"rows", "--db", host_.Path(), "--line", "101", "--date", "2024-03-15"}}) {
    const Outcome r = Outcome::Dispatch(command);
    EXPECT_EQ(r.status, 1) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains("database/LockTimeout")) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains(ModuleSettings::FilePath())) << r.err.toStdString();
  }
  // The module a host loads reads r01.conf alone: no limit options there.
  for (const char* command : {"connect", "show"}) {
    const Outcome r = Outcome::Dispatch({command, "--db", host_.Path(), "--statement-timeout", "5"});
    EXPECT_EQ(r.status, 2) << command << ": " << r.err.toStdString();
    EXPECT_TRUE(r.err.contains("--statement-timeout")) << command << ": " << r.err.toStdString();
  }
}

}  // namespace
