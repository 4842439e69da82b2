/*
 * Walks the module through one whole session in the order its exports need: DBSyncXE opens it,
 * SetEmpresa may switch the company, LibExit ends it. The options are read and the parameter text
 * is formed before the ModuleHost is created, so a missing --db is reported without touching the
 * module. Each line of output is printed after its step has returned, so the last line shows how
 * far a run got.
 */
#include "host/ConnectCommand.h"

#include "host/CommandFailure.h"
#include "host/CommandLine.h"
#include "host/HostSession.h"
#include "host/ModuleHost.h"

#include <exception>

namespace r01::host {

QString ConnectCommand::name() const { return QStringLiteral("connect"); }

QString ConnectCommand::summary() const {
  return QStringLiteral("Load the module and open its session through the exports, as the ERP does");
}

int ConnectCommand::run(const QStringList& args, CommandIo& io) {
  CommandLine cl(name(),
                 QStringLiteral("--db FILE [--user NAME] [--password TEXT] [--company CODE] [--switch-company CODE]"),
                 QStringLiteral("Loads libr01, calls DBSyncXE with the parameter text the options form, optionally\n"
                                "SetEmpresa, then LibExit. Says what each step did."));
  HostSession::AddOptions(cl);
  cl.addOption(QStringLiteral("switch-company"), QStringLiteral("CODE"),
               QStringLiteral("company to switch to with SetEmpresa"));
  cl.parse(args);
  if (cl.helpRequested()) {
    io.out << cl.helpText();
    return 0;
  }
  if (!cl.isSet(QStringLiteral("db"))) throw cl.error(QStringLiteral("--db FILE is required"));
  // Empty means no switch was asked for, and the SetEmpresa step is left out.
  const std::optional<int> switchTo = HostSession::Company(cl, QStringLiteral("switch-company"));

  const QByteArray text = HostSession::ParameterText(cl);
  ModuleHost module;
  try {
    module.DBSyncXE(text);
    io.out << "DBSyncXE: session open on " << HostSession::ShownDatabase(cl.value(QStringLiteral("db"))) << "\n";
    if (switchTo) {
      module.SetEmpresa(*switchTo);
      io.out << "SetEmpresa: company " << *switchTo << "\n";
    }
  } catch (const std::exception& e) {
    // Whatever type a step throws becomes a CommandFailure, so it exits with status 1.
    throw CommandFailure(QString::fromUtf8(e.what()));
  }
  module.LibExit();
  io.out << "LibExit: module released\n";
  io.out.flush();
  return 0;
}

}  // namespace r01::host
