/*
 * Checks how the module's settings file stores the role password and the session limits, and how
 * bad content is refused. A fixture redirects the user's configuration folder, so the static
 * ModuleSettings calls work on a temporary file. Most tests write that file by hand, read it
 * through ModuleSettings, and compare either the values or the error message. An error must name
 * the file but never show the password.
 */
#include "session/ModuleSettings.h"
#include "session/SettingsError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using r01::session::ModuleSettings;

namespace {

// Points the user's configuration folder at a temporary one.
class ModuleSettingsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    previous = qgetenv("XDG_CONFIG_HOME");
    // The folder does not exist yet. SetRolePassword has to create it, and tests that write the
    // file themselves call mkpath first.
    qputenv("XDG_CONFIG_HOME", dir.filePath("config").toUtf8());
  }
  void TearDown() override { qputenv("XDG_CONFIG_HOME", previous); }
  QTemporaryDir dir;
  QByteArray previous;
};

TEST_F(ModuleSettingsTest, RolePasswordRoundTripsInAnOwnerOnlyFile) {
  EXPECT_FALSE(ModuleSettings::RolePassword().has_value());
  EXPECT_TRUE(ModuleSettings::FilePath().startsWith(dir.filePath("config")));
  // The equals sign, semicolon, comma and quote can have a meaning of their own in an INI file, so
  // this text comes back whole only if it is escaped when written.
  ModuleSettings::SetRolePassword("ABC=123;#'X, [Y]");
  ASSERT_EQ(ModuleSettings::RolePassword(), std::optional<QString>("ABC=123;#'X, [Y]"));
  const auto perms = QFile::permissions(ModuleSettings::FilePath());
  EXPECT_TRUE(perms.testFlag(QFileDevice::ReadOwner));
  const auto others = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup |
                      QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
  EXPECT_FALSE(perms & others) << "group and others must not read the secret";
  // A second call replaces the stored password.
  ModuleSettings::SetRolePassword("SECOND");
  EXPECT_EQ(ModuleSettings::RolePassword(), std::optional<QString>("SECOND"));
}

// A file that is there but cannot be used is an error naming it, never "no
// password"; a password the role statement cannot carry is refused when read,
// and nothing of it reaches the message.
TEST_F(ModuleSettingsTest, UnusableFileOrPasswordIsAnErrorThatShowsNoSecret) {
  struct Case {
    const char* name;
    QByteArray content;  // empty: the settings path is made a folder
    const char* reason;
  };
  // (Contents of different lengths: QSettings keeps what it read of a file
  // that keeps its size and time.)
  const Case cases[] = {
      {"a folder", {}, "cannot read the settings file"},
      {"NUL written raw", QByteArray("[database]\nRolePassword=SEGREDO") + '\0' + "RESTO\n", "NUL"},
      {"NUL escaped", "[database]\nRolePassword=SEGREDO\\0RESTO\n", "cannot hold"},
      {"a tab", "[database]\nRolePassword=SEGREDO\tR\n", "cannot hold"},
      {"a double quote", "[database]\nRolePassword=\"SEGREDO\\\"RESTO\"\n", "cannot hold"},
      {"a list", "[database]\nRolePassword=SEGREDO, RESTO, MAIS\n", "is not one text"},
  };
  for (const Case& c : cases) {
    const QString path = ModuleSettings::FilePath();
    QDir().mkpath(QFileInfo(path).absolutePath());
    // The case before left either a file or a folder at this path. One of these two calls removes
    // it, and the other fails without effect.
    QFile::remove(path);
    QDir().rmdir(path);
    if (c.content.isEmpty()) {
      ASSERT_TRUE(QDir().mkpath(path));
    } else {
      // The file object ends with this block, which writes out and closes the file before
      // RolePassword reads it.
      QFile f(path);
      ASSERT_TRUE(f.open(QIODevice::WriteOnly));
      f.write(c.content);
    }
    try {
      const auto password = ModuleSettings::RolePassword();
      ADD_FAILURE() << c.name << ": read as " << (password ? "a password" : "none");
    } catch (const r01::session::SettingsError& e) {
      EXPECT_TRUE(e.message().contains(c.reason)) << c.name << ": " << e.message().toStdString();
      EXPECT_TRUE(e.message().contains(path)) << c.name << ": " << e.message().toStdString();
      // Every password in the cases has SEGREDO ahead of the part that makes it unusable, so a
      // message quoting even its beginning would be caught.
      EXPECT_FALSE(e.message().contains("SEGREDO")) << c.name << ": " << e.message().toStdString();
    }
  }
}

TEST_F(ModuleSettingsTest, GeneratedPasswordsHaveTheDatabaseForm) {
  // Letters and digits only, so a generated password never holds the double quote, tab or NUL that
  // the reader refuses.
  const QRegularExpression form("^[A-Z0-9]{29}$");
  const QString a = ModuleSettings::GenerateRolePassword();
  const QString b = ModuleSettings::GenerateRolePassword();
  EXPECT_TRUE(form.match(a).hasMatch()) << a.toStdString();
  EXPECT_NE(a, b);
}

// The limits read back as written; absent ones stay absent; the process's
// overrides win one by one.
TEST_F(ModuleSettingsTest, LimitsComeFromTheFileAndTheOverridesWin) {
  EXPECT_FALSE(ModuleSettings::Limits().statementTimeout.has_value()) << "no file: no limits";
  const QString path = ModuleSettings::FilePath();
  QDir().mkpath(QFileInfo(path).absolutePath());
  {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // StatementTimeout=0 is a value and must not read as absent, while LockTimeout is left out on
    // purpose. 512M means 512 times 2^20, or 536870912 bytes.
    f.write("[database]\nRolePassword=X\nConnectTimeout=3\nStatementTimeout=0\nMaxResultBytes=512M\n");
  }
  const ModuleSettings::SessionLimits file = ModuleSettings::Limits();
  EXPECT_EQ(file.connectTimeout, std::optional<int>(3));
  EXPECT_EQ(file.statementTimeout, std::optional<int>(0));
  EXPECT_FALSE(file.lockTimeout.has_value());
  EXPECT_EQ(file.maxResultBytes, std::optional<qint64>(qint64(512) << 20));

  ModuleSettings::SessionLimits overrides;
  overrides.statementTimeout = 7;
  overrides.lockTimeout = 2;
  ModuleSettings::SetLimitOverrides(overrides);
  const ModuleSettings::SessionLimits effective = ModuleSettings::EffectiveLimits();
  // The overrides belong to the process, so they are cleared as soon as the result is taken and
  // before any check can fail.
  ModuleSettings::SetLimitOverrides({});
  // Each limit is settled by itself: 3 comes from the file, 7 wins over the file's 0, 2 fills the
  // absent lock timeout, and the size stays as in the file.
  EXPECT_EQ(effective.connectTimeout, std::optional<int>(3));
  EXPECT_EQ(effective.statementTimeout, std::optional<int>(7));
  EXPECT_EQ(effective.lockTimeout, std::optional<int>(2));
  EXPECT_EQ(effective.maxResultBytes, std::optional<qint64>(qint64(512) << 20));
}

// A limit that is not a whole number in range is an error naming the file
// and the setting; the password beside it never shows.
TEST_F(ModuleSettingsTest, MalformedLimitsAreRefusedNamingFileAndSetting) {
  // An empty value is an error, not an absent limit. MaxResultBytes=0 is refused although a
  // timeout of 0 is accepted, and the suffix T is refused although M is accepted. "30, 40" fails
  // because it is a list, and the two long numbers are whole but out of range.
  const struct {
    const char* line;
    const char* setting;
  } cases[] = {
      {"ConnectTimeout=ten", "database/ConnectTimeout"},
      {"StatementTimeout=-1", "database/StatementTimeout"},
      {"StatementTimeout=1.5", "database/StatementTimeout"},
      {"LockTimeout=1000001", "database/LockTimeout"},
      {"LockTimeout=", "database/LockTimeout"},
      {"StatementTimeout=30, 40", "database/StatementTimeout"},
      {"MaxResultBytes=1e9", "database/MaxResultBytes"},
      {"MaxResultBytes=99999999999999999", "database/MaxResultBytes"},
      {"MaxResultBytes=0", "database/MaxResultBytes"},
      {"MaxResultBytes=2T", "database/MaxResultBytes"},
  };
  const QString path = ModuleSettings::FilePath();
  QDir().mkpath(QFileInfo(path).absolutePath());
  for (const auto& c : cases) {
    QFile::remove(path);
    {
      QFile f(path);
      ASSERT_TRUE(f.open(QIODevice::WriteOnly));
      f.write(QByteArray("[database]\nRolePassword=SEGREDO\n") + c.line + '\n');
    }
    try {
      // The result is dropped because only the exception matters. One bad limit makes the whole
      // call fail.
      ModuleSettings::Limits();
      ADD_FAILURE() << c.line << ": accepted";
    } catch (const r01::session::SettingsError& e) {
      EXPECT_TRUE(e.message().contains(path)) << c.line << ": " << e.message().toStdString();
      EXPECT_TRUE(e.message().contains(QLatin1String(c.setting))) << c.line << ": " << e.message().toStdString();
      EXPECT_TRUE(e.message().contains("whole number")) << c.line << ": " << e.message().toStdString();
      // The password stands in the same file as the bad line, so a message quoting the file's
      // content would show it.
      EXPECT_FALSE(e.message().contains("SEGREDO")) << c.line;
    }
  }
}

}  // namespace
