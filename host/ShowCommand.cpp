/*
 * Drives the report window through a loaded module, from option parsing to release. The run checks
 * arguments and display before it creates the module, then calls the exports in a fixed order:
 * session, optional company, window, release. A modal window holds the run inside the opening
 * call; a modeless one lets that call return, so a polling event loop keeps the process going
 * while a window is visible.
 */
#include "host/ShowCommand.h"

#include "host/ArgumentError.h"
#include "host/CommandFailure.h"
#include "host/CommandLine.h"
#include "host/HostSession.h"
#include "host/ModuleHost.h"

#include <QApplication>
#include <QEventLoop>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <exception>

namespace r01::host {

namespace {

// True while any window of the process is on screen.
bool anyWindowVisible() {
  const QWidgetList windows = QApplication::topLevelWidgets();
  return std::any_of(windows.begin(), windows.end(), [](const QWidget* w) { return w->isVisible(); });
}

// The host's own event loop, until every window has gone.
void runUntilNoWindowVisible() {
  // Declared before the timer so that it is destroyed after it: the timer's lambda holds the loop
  // by reference.
  QEventLoop loop;
  QTimer watch;
  watch.setInterval(100);
  QObject::connect(&watch, &QTimer::timeout, &loop, [&loop] {
    if (!anyWindowVisible()) loop.quit();
  });
  watch.start();
  // Tested once before entering the loop, so that a call that left no window on screen returns
  // without waiting 100 ms for the first tick.
  if (anyWindowVisible()) loop.exec();
}

}  // namespace

bool ShowCommand::HasDisplay() {
  // The cast fails both when there is no application object and when it is a plain
  // QCoreApplication, which shows no windows.
  if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return false;
  const QString platform = QGuiApplication::platformName();
  return platform != u"offscreen" && platform != u"minimal";
}

ShowCommand::ShowCommand(DisplayCheck check) : check_(check) {}

QString ShowCommand::name() const { return QStringLiteral("show"); }

QString ShowCommand::summary() const {
  return QStringLiteral("Open the report window through the module's exports, as the ERP does");
}

int ShowCommand::run(const QStringList& args, CommandIo& io) {
  CommandLine cl(name(), QStringLiteral("--db FILE [--user NAME] [--password TEXT] [--company N] [--modeless]"),
                 QStringLiteral("Loads libr01, opens its session with DBSyncXE (and SetEmpresa when --company is\n"
                                "given), opens the report window with Ex_F_RMonitoramentoDiarioRastreabilidadeV6 and,\n"
                                "once the window has closed, releases the module with LibExit. Needs a display;\n"
                                "without one, 'r01 render' and 'r01 demo --pdf' export the report instead."));
  HostSession::AddOptions(cl);
  cl.addOption(QStringLiteral("modeless"), QString(),
               QStringLiteral("open the window modeless; the host's event loop runs until it is closed"));
  cl.parse(args);
  if (cl.helpRequested()) {
    io.out << cl.helpText();
    return 0;
  }
  if (!cl.isSet(QStringLiteral("db")) || cl.value(QStringLiteral("db")).isEmpty())
    throw cl.error(QStringLiteral("--db FILE is required"));
  const std::optional<int> company = HostSession::Company(cl);
  // Comes after the option checks, so a mistyped command is reported as such even without a
  // display.
  if (check_ == DisplayCheck::Required && !HasDisplay())
    throw ArgumentError(
        QStringLiteral("show: no display to show the window on; 'r01 render' or 'r01 demo --pdf FILE' "
                       "export the report to a file instead"));
  const bool modal = !cl.isSet(QStringLiteral("modeless"));

  const QByteArray parameters = ModuleHost::ParameterText(cl);  // a value it cannot carry: exit 2
  ModuleHost module;
  // Turns an exception from an export into a CommandFailure that names the export: if DBSyncXE
  // throws "bad file" followed by a second line with the statement, the user sees "DBSyncXE: bad
  // file".
  const auto step = [](const char* what, const auto& call) {
    try {
      call();
    } catch (const std::exception& e) {
      // The first line: a database error goes on with the statement.
      throw CommandFailure(
          QStringLiteral("%1: %2").arg(QLatin1String(what), QString::fromUtf8(e.what()).section(u'\n', 0, 0)));
    }
  };
  step("DBSyncXE", [&] { module.DBSyncXE(parameters); });
  if (company) step("SetEmpresa", [&] { module.SetEmpresa(*company); });
  step("Ex_F_RMonitoramentoDiarioRastreabilidadeV6", [&] { module.Ex_F_RMonitoramentoDiarioRastreabilidadeV6(modal); });
  if (!modal) runUntilNoWindowVisible();
  // Must follow the wait above: a modeless window is still in use after its opening call has
  // returned.
  module.LibExit();
  return 0;
}

}  // namespace r01::host
