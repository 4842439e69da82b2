// The session options every command shares (--db, --user, --password,
// --company): what reaches the module's parameter text, and how a failing
// session or database is reported.

#include "platform/data/Connection.h"
#include "session/ModuleSettings.h"
#include "tests/support/CommandOutcome.h"
#include "tests/support/HostDatabaseFixture.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

using Outcome = r01::testing::CommandOutcome;

namespace {

// Runs r01 commands through the test outcome helper and checks exit status, output and error text
// for the options that open a session. The fixture database supplies the path, and each test
// copies it or names files beside it to build its cases. Option values that cannot be carried must
// give status 2 before anything is opened or created, while a session, database or statement that
// fails gives status 1. Role passwords live in shared module settings, so a test that changes one
// has to put it back.
class host_HostSession : public ::testing::Test {
 protected:
  void SetUp() override { qputenv("R01_MODULE", R01_MODULE_PATH); }
  static Outcome run(const QStringList& args) { return Outcome::Dispatch(args); }
  // An unreadable file gives an empty array, which can't equal a real SHA-256 digest of 32 bytes.
  static QByteArray digest(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256)
                                       : QByteArray();
  }
  r01::testing::HostDatabaseFixture host;
};

// A path the parameter text cannot carry as typed is refused: it would reach
// the module with '?' in place of what Windows-1252 lacks and open another
// file ("??.db" for "日本.db"). A line break would end the parameter's line.
TEST_F(host_HostSession, ValuesTheParameterTextCannotCarryAreRefused) {
  const QString japanese = host.FilePath(QStringLiteral("日本.db"));
  const QString mangled = host.FilePath(QStringLiteral("??.db"));
  ASSERT_TRUE(QFile::copy(host.Path(), japanese));
  // The mangled name must be a real database: if a command opened it by mistake, the insert would
  // find a table to write to and the digest could change.
  ASSERT_TRUE(QFile::copy(host.Path(), mangled));
  const QByteArray before = digest(mangled);
  const QString update = QStringLiteral("insert into NORVA_FIN.CIDADE (ID_CIDADE) values (77)");
  const QString line = QStringLiteral("101"), date = QStringLiteral("2024-03-15");
  struct Case {
    QStringList args;
    const char* contains;
  };
  // One character outside Windows-1252 is enough for refusal: in the password case the euro sign
  // is in that code page and only the check mark is not. A lone carriage return counts as a line
  // break too.
  const Case cases[] = {
      {{"sql", "--db", japanese, update}, "--db '%1' holds characters the module's parameter text cannot carry"},
      {{"rows", "--db", japanese, "--line", line, "--date", date}, "cannot carry (it is Windows-1252)"},
      {{"legend", "--db", japanese, "--line", line, "--date", date, "--kind", "motivos"}, "cannot carry"},
      {{"connect", "--db", japanese}, "cannot carry"},
      // (a name whose mangled form is no file: a session there would wait for a person)
      {{"lookup", "--db", host.FilePath(QStringLiteral("ключ.db")), "select 1 X from dual"}, "cannot carry"},
      {{"sql", "--db", host.Path(), "--user", QStringLiteral("ОПЕРАТОР"), update}, "--user 'ОПЕРАТОР' holds"},
      {{"sql", "--db", host.Path(), "--password", QStringLiteral("senha€✓"), update}, "--password holds characters"},
      {{"sql", "--db", host.Path() + "\nUSER NAME=ADMIN", update}, "holds a line break or NUL"},
      {{"connect", "--db", host.Path() + "\r"}, "holds a line break or NUL"},
      {{"demo", host.FilePath(QStringLiteral("日本"))},
       "DIR holds characters the module's parameter text cannot carry"},
  };
  for (const Case& c : cases) {
    const Outcome o = run(c.args);
    const std::string where = c.args.join(' ').toStdString();
    // Status 2 marks a refused option value; the sessions and statements that fail in the next
    // test end with 1.
    EXPECT_EQ(o.status, 2) << where << "\n" << o.err.toStdString();
    // Only the first case holds %1. Plain replace leaves the other texts as they are, where arg()
    // would warn about a missing marker.
    EXPECT_TRUE(o.err.contains(QString::fromUtf8(c.contains).replace("%1", japanese))) << where << "\n"
                                                                                       << o.err.toStdString();
    EXPECT_FALSE(o.err.contains(QStringLiteral("senha"))) << "the password is never shown";
    EXPECT_EQ(o.out, "");
  }
  // One comparison after the loop covers all the cases, since a write by any of them would remain
  // in the file.
  EXPECT_EQ(digest(mangled), before) << "another file was opened";
  EXPECT_FALSE(QFileInfo::exists(host.FilePath(QStringLiteral("日本")))) << "the demo day was built first";

  // What Windows-1252 holds arrives as typed.
  const QString accented = host.FilePath(QStringLiteral("café ação.db"));
  ASSERT_TRUE(QFile::copy(host.Path(), accented));
  const Outcome o = run({"sql", "--db", accented, "select count(*) N from NORVA_FIN.CIDADE"});
  EXPECT_EQ(o.status, 0) << o.err.toStdString();
  // The header and the zero show that the accented copy was really opened and queried, not merely
  // accepted.
  EXPECT_EQ(o.out, "N\n0\n");
}

// Errors take one line on every command, the statement only with --verbose;
// a name holding %1 or %2 is shown as it is.
TEST_F(host_HostSession, ErrorsTakeOneLineAndKeepNamesAsTheyAre) {
  const QString line = QStringLiteral("101"), date = QStringLiteral("2024-03-15");
  {
    // A failing session set-up: the settings hold another role password.
    r01::session::ModuleSettings::SetRolePassword(QStringLiteral("OUTRASENHA"));
    const QString db = host.Path();
    const QStringList commands[] = {
        {"rows", "--db", db, "--line", line, "--date", date},
        {"legend", "--db", db, "--line", line, "--date", date, "--kind", "habilitacoes"},
        {"connect", "--db", db},
        {"lookup", "--db", db, "select 1 X from dual"},
        {"sql", "--db", db, "select 1 X from dual"},
    };
    for (const QStringList& args : commands) {
      const std::string where = args.join(' ').toStdString();
      const Outcome brief = run(args);
      EXPECT_EQ(brief.status, 1) << where;
      EXPECT_TRUE(brief.err.contains("missing or invalid password for role 'NORVA_USER'")) << where << "\n"
                                                                                           << brief.err.toStdString();
      // A count of one newline means the message is a single line, with the statement left out.
      EXPECT_EQ(brief.err.count(u'\n'), 1) << where << "\n" << brief.err.toStdString();
      const Outcome verbose = run(args + QStringList{"--verbose"});
      EXPECT_EQ(verbose.status, 1) << where;
      EXPECT_TRUE(verbose.err.contains("Statement:\nSET ROLE NORVA_USER")) << where << "\n"
                                                                           << verbose.err.toStdString();
      EXPECT_FALSE(verbose.err.contains("OUTRASENHA")) << "the role password is masked";
    }
    // The loop uses only EXPECT checks, so a failed one still reaches this restore. The script run
    // below needs a working session to get as far as its own error.
    r01::session::ModuleSettings::SetRolePassword(r01::testing::HostDatabaseFixture::RolePassword());
  }

  // If the message were built by chained arg() calls, a later value would land inside the name, at
  // its %1 or %2.
  const QString missing = host.FilePath(QStringLiteral("a%1b%2.db"));
  const Outcome open = run({"sql", "--db", missing, "select 1 X from dual"});
  EXPECT_EQ(open.status, 1);
  // A single arg() doesn't scan the inserted text again, so the expected message keeps a%1b%2.db
  // whole.
  EXPECT_TRUE(open.err.contains(QStringLiteral("Cannot open database '%1'").arg(missing))) << open.err.toStdString();

  const QString script = host.FilePath(QStringLiteral("lote%1.sql"));
  QFile f(script);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write("select 1 X from dual;\nselect * from TABELA_QUE_NAO_HA;\n");
  // Closing flushes the buffered text, so the command reads the complete script.
  f.close();
  const Outcome failed = run({"sql", "--db", host.Path(), "--file", script});
  EXPECT_EQ(failed.status, 1);
  EXPECT_TRUE(failed.err.startsWith(QStringLiteral("r01: %1:2: no such table: TABELA_QUE_NAO_HA").arg(script)))
      << failed.err.toStdString();
  EXPECT_EQ(failed.err.count(u'\n'), 1) << failed.err.toStdString();
}

}  // namespace
