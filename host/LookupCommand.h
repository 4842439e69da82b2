#pragma once
// "r01 lookup --db FILE [--multi] STATEMENT": loads the module's objects as
// a host's load does (ModuleLifecycle: data module, the two lookup dialogs),
// opens the session as DBSyncXE does, shows a lookup dialog over the
// statement and prints what it returns.
//   - Without --multi: the single-selection dialog with the search panel;
//     the chosen row's column --result (from 1, default 1) is printed on one
//     line (a null value as an empty line).
//   - With --multi: the multi-selection dialog in multi-selection mode; the
//     statement's first column must be SEL (e.g. "select 0 SEL, ..."); the
//     picked values (column --result counted without SEL) print one a line.
//     The statement is run once first, so a statement the database rejects
//     or a result too wide for the grid gives a clear error instead of the
//     dialog's silent nothing.
//   - Cancelling the dialog prints nothing and ends with exit status 1.
// The module's objects are released again (LibExit) on every path.

#include "host/Command.h"

namespace r01::host {

/// The "lookup" subcommand.
class LookupCommand : public Command {
 public:
  /// "lookup".
  QString name() const override;
  /// One line for the program's command list.
  QString summary() const override;
  /// Parses args, shows the dialog and prints its result; returns 0 when a
  /// row was chosen. Throws ArgumentError or CommandFailure (see Command).
  int run(const QStringList& args, CommandIo& io) override;
};

}  // namespace r01::host
