// r01: the module's command-line host. "r01 <command> [options]"; see
// CommandRegistry for the commands and the exit statuses.

#include "CommandRegistry.h"
#include "HostDatabase.h"

#include <QCoreApplication>
#include <QTextStream>

#include <cstdio>

int main(int argc, char* argv[]) {
  QCoreApplication app(argc, argv);
  QCoreApplication::setApplicationName(QStringLiteral("r01"));
  r01::hostdb::HostDatabase::InstallSqliteProfile();

  QTextStream out(stdout);
  QTextStream err(stderr);
  r01::host::CommandIo io{out, err};
  QStringList args = QCoreApplication::arguments();
  args.removeFirst();
  return r01::host::CommandRegistry::builtin().dispatch(args, io);
}
