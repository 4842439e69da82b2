#include "ModuleSettings.h"

#include <QFile>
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
    qputenv("XDG_CONFIG_HOME", dir.filePath("config").toUtf8());
  }
  void TearDown() override { qputenv("XDG_CONFIG_HOME", previous); }
  QTemporaryDir dir;
  QByteArray previous;
};

TEST_F(ModuleSettingsTest, RolePasswordRoundTripsInAnOwnerOnlyFile) {
  EXPECT_FALSE(ModuleSettings::RolePassword().has_value());
  EXPECT_TRUE(ModuleSettings::FilePath().startsWith(dir.filePath("config")));
  ModuleSettings::SetRolePassword("ABC=123;#\"X");
  ASSERT_EQ(ModuleSettings::RolePassword(), std::optional<QString>("ABC=123;#\"X"));
  const auto perms = QFile::permissions(ModuleSettings::FilePath());
  EXPECT_TRUE(perms.testFlag(QFileDevice::ReadOwner));
  const auto others = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup |
                      QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
  EXPECT_FALSE(perms & others) << "group and others must not read the secret";
  ModuleSettings::SetRolePassword("SECOND");
  EXPECT_EQ(ModuleSettings::RolePassword(), std::optional<QString>("SECOND"));
}

TEST_F(ModuleSettingsTest, GeneratedPasswordsHaveTheDatabaseForm) {
  const QRegularExpression form("^[A-Z0-9]{29}$");
  const QString a = ModuleSettings::GenerateRolePassword();
  const QString b = ModuleSettings::GenerateRolePassword();
  EXPECT_TRUE(form.match(a).hasMatch()) << a.toStdString();
  EXPECT_NE(a, b);
}

}  // namespace
