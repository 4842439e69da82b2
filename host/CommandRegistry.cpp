/*
 * Turns a command line into one call of Command::run, and its outcome into an exit status and
 * error text. dispatch is the outer layer: it calls runCommand, which answers --help and --version
 * itself or picks the command, and catches what comes out of it. Commands can therefore throw and
 * leave the printing of errors to dispatch, which also checks at the end that the output was
 * written.
 */
#include "host/CommandRegistry.h"

#include "host/ConnectCommand.h"
#include "host/DemoCommand.h"
#include "host/LegendCommand.h"
#include "host/LookupCommand.h"
#include "host/RenderCommand.h"
#include "host/RowsCommand.h"
#include "host/ShowCommand.h"

#include "host/ArgumentError.h"
#include "host/CommandLine.h"
#include "host/DemoDbCommand.h"
#include "host/SqlCommand.h"
#include "platform/base/Error.h"
#include "platform/base/ProjectVersion.h"

#include <QIODevice>

#include <algorithm>
#include <exception>

namespace r01::host {

CommandRegistry CommandRegistry::builtin() {
  // The order of these calls is the order of the list in the help text.
  CommandRegistry registry;
  registry.add(std::make_unique<DemoCommand>());
  registry.add(std::make_unique<ShowCommand>());
  registry.add(std::make_unique<RenderCommand>());
  registry.add(std::make_unique<SqlCommand>());
  registry.add(std::make_unique<DemoDbCommand>());
  registry.add(std::make_unique<ConnectCommand>());
  registry.add(std::make_unique<RowsCommand>());
  registry.add(std::make_unique<LegendCommand>());
  registry.add(std::make_unique<LookupCommand>());
  return registry;
}

void CommandRegistry::add(std::unique_ptr<Command> command) {
  // Checked in debug builds only. Elsewhere a second command of the same name would be stored and
  // listed in the help, but find would keep returning the first.
  Q_ASSERT(!find(command->name()));
  commands_.push_back(std::move(command));
}

// The registry keeps ownership; the pointer is good for as long as the registry holds the command.
// The comparison is case-sensitive.
Command* CommandRegistry::find(QStringView name) const {
  auto it = std::find_if(commands_.begin(), commands_.end(), [&](const auto& c) { return c->name() == name; });
  return it == commands_.end() ? nullptr : it->get();
}

QString CommandRegistry::helpText() const {
  qsizetype width = 0;
  for (const auto& c : commands_) width = std::max(width, c->name().size());
  QString text = QStringLiteral("Usage: r01 <command> [options]\n       r01 --version\n\nCommands:\n");
  for (const auto& c : commands_)
    text += QStringLiteral("  %1  %2\n").arg(c->name().leftJustified(width), c->summary());
  text += QStringLiteral(
      "\nRun 'r01 <command> --help' for the options of a command. An error takes one line; --verbose\n"
      "shows its whole detail (e.g. the statement that failed).\n");
  return text;
}

int CommandRegistry::dispatch(const QStringList& args, CommandIo& io) {
  // Starts as failure, so the handlers that set no status of their own end with 1.
  int status = 1;
  // One line per error; its further lines (a failed statement's text) only
  // when asked for.
  const bool verbose = CommandLine::WantsVerbose(args);
  const auto report = [&](const QString& message) {
    io.err << "r01: " << (verbose ? message : message.section(u'\n', 0, 0)) << '\n';
  };
  // ArgumentError derives from r01::Error, so its handler has to come first; behind the general
  // one it would never be reached and a wrong command line would exit with 1.
  try {
    status = runCommand(args, io);
  } catch (const ArgumentError& e) {
    report(e.message());
    status = 2;
  } catch (const r01::Error& e) {
    report(e.message());
  } catch (const std::exception& e) {
    report(QString::fromUtf8(e.what()));
  }
  // The stream buffers, so a write error may show only once the text is pushed out; the status is
  // read after this flush for that reason.
  io.out.flush();
  if (io.out.status() == QTextStream::WriteFailed) {
    // Data that did not reach its destination is a failure even when the
    // command itself ran through (a full disk, a closed pipe).
    const QIODevice* device = io.out.device();
    const QString cause =
        device && !device->errorString().isEmpty() ? device->errorString() : QStringLiteral("write failed");
    io.err << "r01: cannot write the output: " << cause << '\n';
    // A status the command or a handler has already set stays: 2 remains 2.
    if (status == 0) status = 1;
  }
  io.err.flush();
  return status;
}

int CommandRegistry::runCommand(const QStringList& args, CommandIo& io) {
  qsizetype first = 0;  // --verbose may come before the command too
  while (first < args.size() && args[first] == u"--verbose") ++first;
  // A line holding nothing but --verbose also ends here.
  if (first == args.size()) throw ArgumentError(QStringLiteral("no command given (see 'r01 --help')"));
  const QString& word = args[first];
  if (word == u"--help" || word == u"-h") {
    io.out << helpText();
    return 0;
  }
  if (word == u"--version") {
    io.out << "r01 " << r01::kVersion << '\n';
    return 0;
  }
  // Tested before the lookup, so a mistyped option is reported as an option and not as an unknown
  // command.
  if (word.startsWith(u'-')) throw ArgumentError(QStringLiteral("unknown option '%1' (see 'r01 --help')").arg(word));
  Command* command = find(word);
  if (!command) throw ArgumentError(QStringLiteral("unknown command '%1' (see 'r01 --help')").arg(word));
  // For "--verbose sql x" first is 1 and the command receives only "x"; the leading --verbose is
  // not passed on, as dispatch has already read it.
  return command->run(args.mid(first + 1), io);
}

}  // namespace r01::host
