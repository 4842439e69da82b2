// r01: the module's command-line host. "r01 <command> [options]"; see
// CommandRegistry for the commands and the exit statuses.

#include "host/CommandRegistry.h"
#include "host/HostDisplay.h"
#include "hostdb/HostDatabase.h"
#include "platform/data/CancelRegistry.h"

#include <QApplication>
#include <QTextStream>

#include <cstdio>

#include <signal.h>

namespace {
// SIGINT, SIGTERM and SIGHUP first ask the server to cancel every statement
// the process runs there (CancelRegistry, async-signal-safe), then end the
// process as the signal would have. A signal the process was started with
// ignored (nohup) stays ignored. A command that guards scratch files
// (ScratchFiles) removes them first and hands the signal on to this handler.
void cancelAndEnd(int signal) {
  r01::data::CancelRegistry::CancelAll();
  ::signal(signal, SIG_DFL);
  raise(signal);
}

void installTerminationHandlers() {
  struct sigaction action {};
  action.sa_handler = cancelAndEnd;
  sigemptyset(&action.sa_mask);
  for (int signal : {SIGINT, SIGTERM, SIGHUP}) {
    struct sigaction previous {};
    if (sigaction(signal, nullptr, &previous) == 0 && previous.sa_handler == SIG_IGN) continue;
    sigaction(signal, &action, nullptr);
  }
}

// Qt's note that the offscreen platform has no runtime folder is noise for a command-line tool.
QtMessageHandler standardHandler = nullptr;
void filterMessages(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  if (message.startsWith(QStringLiteral("QStandardPaths: XDG_RUNTIME_DIR not set"))) return;
  if (standardHandler) standardHandler(type, context, message);
}
}  // namespace

int main(int argc, char* argv[]) {
  // The host owns the process's application object; windows need one.
  // Without a display they go to the offscreen platform.
  r01::host::HostDisplay::ChooseFallbackPlatform();
  standardHandler = qInstallMessageHandler(filterMessages);
  installTerminationHandlers();
  QApplication app(argc, argv);
  QCoreApplication::setApplicationName(QStringLiteral("r01"));
  r01::hostdb::HostDatabase::InstallProfiles();

  QTextStream out(stdout);
  QTextStream err(stderr);
  r01::host::CommandIo io{out, err};
  QStringList args = QCoreApplication::arguments();
  args.removeFirst();
  return r01::host::CommandRegistry::builtin().dispatch(args, io);
}
