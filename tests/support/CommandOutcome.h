#pragma once
// Runs an r01 command in-process, as "r01 args..." would, and keeps its exit
// status and what it printed on each stream: one way for every test of the
// program's commands.

#include <QString>
#include <QStringList>

#include <memory>

namespace r01::host {
class Command;
}

namespace r01::testing {

/// Exit status and the two output streams of one command.
struct CommandOutcome {
  /// The exit status; -1 until the command has run.
  int status = -1;
  /// Everything written on standard output.
  QString out;
  /// Everything written on standard error.
  QString err;

  /// Runs args through the program's own registry, with its error handling.
  static CommandOutcome Dispatch(const QStringList& args);

  /// Runs args (without the command's name) through command itself instead
  /// of the registry's instance, with the registry's error handling.
  static CommandOutcome Run(std::unique_ptr<host::Command> command, const QStringList& args);
};

}  // namespace r01::testing
