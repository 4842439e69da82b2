// InstallLayout: the prefix of an installed program or module, the system
// configuration folder of a prefix, and the places the module and the
// system-wide settings are looked for.

#include "platform/base/InstallLayout.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

using r01::InstallLayout;

// The macro has to expand to a string literal, as QStringLiteral accepts nothing else. The value
// is joined between slashes below, so it is a folder relative to the prefix.
const QString kLibDir = QStringLiteral(R01_TEST_LIBDIR);
const QString kSoname = QStringLiteral(R01_TEST_SONAME);

// The path is normalised before the prefix is taken: a doubled slash and "x/.." both still give
// "/opt/r01". A program directly in "/bin" gives "/", not an empty string, while a file outside
// the installed folders gives no value.
TEST(InstallLayoutTest, PrefixOfProgramsAndModules) {
  const struct {
    QString file;
    std::optional<QString> prefix;
  } cases[] = {
      {QStringLiteral("/usr/bin/r01"), QStringLiteral("/usr")},
      {QStringLiteral("/opt/r01/bin/r01"), QStringLiteral("/opt/r01")},
      {QStringLiteral("/opt/r01/bin//r01"), QStringLiteral("/opt/r01")},
      {QStringLiteral("/opt/r01/x/../bin/r01"), QStringLiteral("/opt/r01")},
      {QStringLiteral("/bin/r01"), QStringLiteral("/")},
      {QStringLiteral("/usr/") + kLibDir + QStringLiteral("/libr01.so.0"), QStringLiteral("/usr")},
      {QStringLiteral("/home/ana/r01/build/r01"), std::nullopt},
      {QStringLiteral("/home/ana/r01/build/libr01.so"), std::nullopt},
      {QStringLiteral("/home/ana/cabin/r01"), std::nullopt},  // ends in "bin", not in "/bin"
      {QString(), std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(InstallLayout::Prefix(c.file), c.prefix) << c.file.toStdString();
}

// "/usr", "/usr/" and "/" share "/etc", but "/usr/local" keeps its own folder although it starts
// with "/usr". A trailing slash is not doubled: "/opt/r01/" gives "/opt/r01/etc".
TEST(InstallLayoutTest, SysconfDirIsEtcForUsrOnly) {
  const struct {
    QString prefix;
    QString sysconf;
  } cases[] = {
      {QStringLiteral("/usr"), QStringLiteral("/etc")},
      {QStringLiteral("/usr/"), QStringLiteral("/etc")},
      {QStringLiteral("/"), QStringLiteral("/etc")},
      {QStringLiteral("/usr/local"), QStringLiteral("/usr/local/etc")},
      {QStringLiteral("/opt/r01/"), QStringLiteral("/opt/r01/etc")},
  };
  for (const auto& c : cases) EXPECT_EQ(InstallLayout::SysconfDir(c.prefix), c.sysconf) << c.prefix.toStdString();
}

// List equality includes order, so the copy beside the program must come first. The names differ
// too: plain "libr01.so" there, the soname in the library folder.
TEST(InstallLayoutTest, ModuleIsLookedForBesideTheProgramThenInTheInstalledLibraryFolder) {
  EXPECT_EQ(
      InstallLayout::ModuleCandidates(QStringLiteral("/opt/r01/bin/r01")),
      QStringList({QStringLiteral("/opt/r01/bin/libr01.so"), QStringLiteral("/opt/r01/") + kLibDir + u'/' + kSoname}));
  // A build folder: beside the program only.
  EXPECT_EQ(InstallLayout::ModuleCandidates(QStringLiteral("/home/ana/r01/build/r01")),
            QStringList({QStringLiteral("/home/ana/r01/build/libr01.so")}));
}

// Chains the two steps tested above: "/opt/r01/bin/r01" has prefix "/opt/r01", whose configuration
// folder is "/opt/r01/etc", and "r01/r01.conf" is added to it.
TEST(InstallLayoutTest, SystemSettingsFileFollowsThePrefix) {
  EXPECT_EQ(InstallLayout::SystemSettingsFile(QStringLiteral("/usr/bin/r01")), QStringLiteral("/etc/r01/r01.conf"));
  // Starting from the module's path must lead to the same file as starting from the program's.
  EXPECT_EQ(InstallLayout::SystemSettingsFile(QStringLiteral("/usr/") + kLibDir + QStringLiteral("/libr01.so.0")),
            QStringLiteral("/etc/r01/r01.conf"));
  EXPECT_EQ(InstallLayout::SystemSettingsFile(QStringLiteral("/opt/r01/bin/r01")),
            QStringLiteral("/opt/r01/etc/r01/r01.conf"));
  // Without a prefix there is no system-wide file, so callers must handle an empty optional.
  EXPECT_EQ(InstallLayout::SystemSettingsFile(QStringLiteral("/home/ana/r01/build/r01")), std::nullopt);
}

TEST(InstallLayoutTest, CodeFileIsTheRunningProgramWhenLinkedIn) {
  // The test program links the code statically: dladdr names the program.
  EXPECT_EQ(InstallLayout::CodeFile(), InstallLayout::ExecutableFile());
  // Two empty strings would satisfy the equality above, so this makes sure a path was really
  // found.
  EXPECT_FALSE(InstallLayout::ExecutableFile().isEmpty());
}

}  // namespace
