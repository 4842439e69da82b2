#pragma once
// "r01 connect --db FILE [--user NAME] [--password TEXT] [--company CODE]
// [--switch-company CODE]": the host's path through the module — loads
// libr01, hands over the parameter text with DBSyncXE (the module opens its
// session: role, language, company), optionally switches the company with
// SetEmpresa, and releases the module with LibExit.

#include "host/Command.h"

namespace r01::host {

/// The "connect" subcommand.
class ConnectCommand : public Command {
 public:
  /// "connect".
  QString name() const override;
  /// One line for the program's command list.
  QString summary() const override;
  /// Drives the module through its exports; returns 0 when every step worked.
  int run(const QStringList& args, CommandIo& io) override;
};

}  // namespace r01::host
