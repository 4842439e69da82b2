// The program without a display: commands that need a person at a screen
// refuse at once (exit 2) instead of waiting for one.

#include "tests/support/HostDatabaseFixture.h"

#include <QProcess>
#include <QProcessEnvironment>

#include <gtest/gtest.h>

namespace {

TEST(host_HostDisplay, CommandsThatNeedAScreenRefuseWithoutOne) {
  r01::testing::HostDatabaseFixture host;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  // The test may itself run on a desktop or with an offscreen platform chosen. Without these three
  // the child inherits neither an X11 or Wayland display nor a Qt platform setting.
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) env.remove(QLatin1String(name));
  env.insert(QStringLiteral("R01_MODULE"), QStringLiteral(R01_MODULE_PATH));
  struct Case {
    QStringList args;
    const char* contains;
  };
  const Case cases[] = {
      {{"lookup", "--db", host.Path(), "select 1 X from dual"}, "r01: lookup: no display to show the dialog on"},
      {{"lookup", "--db", host.Path(), "--multi", "select 0 SEL, 1 X from dual"}, "no display"},
      {{"show", "--db", host.Path()}, "r01: show: no display to show the window on"},
  };
  for (const Case& c : cases) {
    // A separate process, unlike an in-process dispatch, can have its own environment and be
    // killed if it hangs.
    QProcess program;
    program.setProcessEnvironment(env);
    program.start(QStringLiteral(R01_PROGRAM_PATH), c.args);
    const bool finished = program.waitForFinished(30000);
    // A command still running after 30 seconds is taken to be waiting for a screen. The second
    // wait lets the killed process end before its QProcess is destroyed.
    if (!finished) {
      program.kill();
      program.waitForFinished();
    }
    const QString err = QString::fromUtf8(program.readAllStandardError());
    ASSERT_TRUE(finished) << c.args.join(' ').toStdString() << " waited for a screen";
    EXPECT_EQ(program.exitCode(), 2) << err.toStdString();
    EXPECT_TRUE(err.contains(QLatin1String(c.contains))) << err.toStdString();
  }
}

}  // namespace
