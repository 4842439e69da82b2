#pragma once
// One subcommand of the r01 program ("r01 sql ...", "r01 rows ..."). Each
// subcommand is one class implementing this interface; CommandRegistry
// lists them and dispatches to the one named first on the command line.
//
// Failures are reported by throwing: ArgumentError for a wrong command
// line (exit status 2), any other r01::Error (CommandFailure, a data-layer
// DataError, a ReportError) for a failure while running (exit status 1).
// The dispatcher prints them.

#include <QString>
#include <QStringList>
#include <QTextStream>

namespace r01::host {

/// Where a command writes: its results to out, its messages to err.
struct CommandIo {
  QTextStream& out;  ///< results (standard output in the program)
  QTextStream& err;  ///< messages and progress (standard error in the program)
};

/// A subcommand of the program.
class Command {
 public:
  virtual ~Command() = default;
  /// The word that selects the command ("sql").
  virtual QString name() const = 0;
  /// One line for the program's command list.
  virtual QString summary() const = 0;
  /// Runs the command with the arguments after its name; "--help" prints
  /// its usage to io.out. Returns the exit status (0 on success).
  virtual int run(const QStringList& args, CommandIo& io) = 0;
};

}  // namespace r01::host
