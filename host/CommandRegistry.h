#pragma once
// The program's subcommands and the dispatch from a command line to one of
// them. Dispatch owns the exit status and the error output:
//   0  the command ran;
//   1  it failed while running (any other r01::Error — CommandFailure, a
//      data-layer DataError, a ReportError — or, as a last resort, any
//      other std::exception): "r01: <message>" on standard error;
//   2  the command line is wrong (ArgumentError): one line
//      "r01: <message>" on standard error.
// "r01 --help" (or -h) lists the commands on standard output; "r01
// --version" prints "r01 <version>" (the project's version).

#include "host/Command.h"

#include <QStringView>

#include <memory>
#include <vector>

namespace r01::host {

/// A list of subcommands with command-line dispatch.
class CommandRegistry {
 public:
  /// The registry holding every subcommand the program offers.
  static CommandRegistry builtin();

  /// Adds a command; its name must not be taken yet.
  void add(std::unique_ptr<Command> command);
  /// The command called name, or nullptr.
  Command* find(QStringView name) const;
  /// The program's usage text with the list of commands.
  QString helpText() const;

  /// Runs the command named by args[0] with the remaining arguments (the
  /// program name is not part of args); returns the exit status.
  int dispatch(const QStringList& args, CommandIo& io);

 private:
  int runCommand(const QStringList& args, CommandIo& io);
  std::vector<std::unique_ptr<Command>> commands_;
};

}  // namespace r01::host
