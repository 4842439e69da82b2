#pragma once
// Runs an r01 command in-process and keeps what it printed, for the host
// command tests; and reads a PDF back as text and as a page count.

#include "Command.h"
#include "CommandRegistry.h"

#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <QTextStream>

#include <memory>

namespace r01::testing {

/// Exit status and the two output streams of one command.
struct CommandOutcome {
  int status = -1;
  QString out;
  QString err;

  /// Runs args through the program's registry (as "r01 args...").
  static CommandOutcome Dispatch(const QStringList& args) {
    CommandOutcome o;
    QTextStream out(&o.out), err(&o.err);
    host::CommandIo io{out, err};
    o.status = host::CommandRegistry::builtin().dispatch(args, io);
    return o;
  }

  /// Runs args through command itself (not the registry's instance), with
  /// the registry's error handling.
  static CommandOutcome Run(std::unique_ptr<host::Command> command, const QStringList& args) {
    host::CommandRegistry registry;
    const QString name = command->name();
    registry.add(std::move(command));
    CommandOutcome o;
    QTextStream out(&o.out), err(&o.err);
    host::CommandIo io{out, err};
    o.status = registry.dispatch(QStringList{name} + args, io);
    return o;
  }
};

/// Standard output of the poppler tool run with args, or a null string
/// when the tool is not installed.
inline QString PopplerOutput(const char* tool, const QStringList& args) {
  const QString path = QStandardPaths::findExecutable(QLatin1String(tool));
  if (path.isEmpty()) return QString();
  QProcess p;
  p.start(path, args);
  p.waitForFinished(60000);
  return QString::fromUtf8(p.readAllStandardOutput());
}

/// pdftotext of pdf in layout mode (pages end in form feeds), or a null string when the
/// tool is missing.
inline QString PdfText(const QString& pdf) { return PopplerOutput("pdftotext", {QStringLiteral("-layout"), pdf, QStringLiteral("-")}); }

/// The page count pdfinfo reads from pdf; -1 when the tool is missing or the
/// file has none.
inline int PdfPageCount(const QString& pdf) {
  for (const QString& line : PopplerOutput("pdfinfo", {pdf}).split(u'\n'))
    if (line.startsWith(QStringLiteral("Pages:"))) return line.mid(6).trimmed().toInt();
  return -1;
}

}  // namespace r01::testing
