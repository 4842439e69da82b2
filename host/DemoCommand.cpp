/*
 * Chains three other subcommands into one run: demo-db builds the day's file when it is missing,
 * then show opens it in a window or render exports it. Each is called directly with an argument
 * list put together here, as if it had been typed, and what it throws passes through to the
 * dispatcher. The options are checked before the folder is created, so a wrong command line stops
 * early. Progress goes to io.err, which leaves io.out to the help text and the last step.
 */
#include "host/DemoCommand.h"

#include "host/CommandFailure.h"
#include "host/CommandLine.h"
#include "host/DemoDbCommand.h"
#include "host/HostSession.h"
#include "host/RenderCommand.h"
#include "host/ShowCommand.h"
#include "hostdb/DemoDayGenerator.h"
#include "platform/report/OutputTarget.h"
#include "platform/report/ReportError.h"
#include "session/Windows1252.h"

#include <QDate>
#include <QDir>
#include <QFileInfo>

namespace r01::host {

using r01::hostdb::DemoDayGenerator;

QString DemoCommand::name() const { return QStringLiteral("demo"); }

QString DemoCommand::summary() const {
  return QStringLiteral("Build today's demo day (once) and show its report, or export it to PDF without a display");
}

int DemoCommand::run(const QStringList& args, CommandIo& io) {
  CommandLine cl(name(), QStringLiteral("[DIR] [--pdf FILE] [--animals N]"),
                 QStringLiteral("Builds today's demo slaughter day into DIR/r01-demo-YYYY-MM-DD.db unless it is there\n"
                                "already, then opens the report window through the module (as 'r01 show'). Without a\n"
                                "display, or with --pdf, exports the report of line %1 for today to a PDF file (as\n"
                                "'r01 render'; by default DIR/r01-YYYY-MM-DD.pdf) and prints where it is.")
                     .arg(kLine));
  cl.addOption(QStringLiteral("pdf"), QStringLiteral("FILE"),
               QStringLiteral("export to this PDF file instead of showing the window"));
  cl.addOption(QStringLiteral("animals"), QStringLiteral("N"),
               QStringLiteral("head of the demo day when it is built, %1..%2 (default 4000)")
                   .arg(DemoDayGenerator::kMinAnimals)
                   .arg(DemoDayGenerator::kMaxAnimals));
  HostSession::AddLimitOptions(cl);
  cl.addPositional(QStringLiteral("DIR"), QStringLiteral("folder of the demo files (default demo)"));
  cl.parse(args);
  if (cl.helpRequested()) {
    io.out << cl.helpText();
    return 0;
  }
  // The limits go on to building the day and to the PDF export; the window
  // is the module's own (as 'r01 show') and reads r01.conf alone.
  HostSession::LimitOptions(cl);
  // Kept as ready-made arguments, to be appended to those of demo-db and render.
  const QStringList limits = HostSession::LimitArguments(cl);
  const QString dirName = cl.positionals().isEmpty() ? QStringLiteral("demo") : cl.positionals().first();
  // An empty argument still counts as a positional, so the default does not step in for it.
  if (dirName.isEmpty()) throw cl.error(QStringLiteral("DIR must not be empty"));
  const QString animals = cl.value(QStringLiteral("animals"));
  // Checked even when today's file exists and the number will not be used. toInt clears ok for
  // text such as "12x" or a number too large for int.
  if (cl.isSet(QStringLiteral("animals"))) {
    bool ok = false;
    const int n = animals.toInt(&ok);
    if (!ok || n < DemoDayGenerator::kMinAnimals || n > DemoDayGenerator::kMaxAnimals)
      throw cl.error(QStringLiteral("--animals must be a whole number from %1 to %2, got '%3'")
                         .arg(DemoDayGenerator::kMinAnimals)
                         .arg(DemoDayGenerator::kMaxAnimals)
                         .arg(animals));
  }
  const bool toPdf = cl.isSet(QStringLiteral("pdf"));
  // A stream ("-", a device, a FIFO) takes the PDF as it is; a file must be named .pdf.
  bool toStream = false;
  if (toPdf) {
    const QString name = cl.value(QStringLiteral("pdf"));
    try {
      // A target that cannot be resolved is a mistake in the command line here, so the ReportError
      // is turned into an ArgumentError and exits with 2 instead of 1.
      toStream = report::OutputTarget::Resolve(name).IsStream();
    } catch (const report::ReportError& e) {
      throw cl.error(QStringLiteral("--pdf: %1").arg(e.message()));
    }
    // Only the last suffix counts, in any case: "day.PDF" passes, "day.pdf.txt" does not. A stream
    // may have no suffix at all, as with "-", so there only png is refused.
    const QString suffix = QFileInfo(name).suffix().toLower();
    if (toStream ? suffix == u"png" : suffix != u"pdf")
      throw cl.error(QStringLiteral("--pdf must name a file ending in .pdf, not '%1'").arg(name));
  }

  // The PDF's folder must be there (or be DIR, made below) before the day is built.
  if (toPdf && !toStream) {
    // Both folders are compared as cleaned absolute paths, so on a first run "--pdf
    // demo/./day.pdf" matches DIR "demo" although neither exists yet. A missing subfolder of DIR
    // is refused, since only DIR itself gets created.
    const QString pdfFolder = QFileInfo(cl.value(QStringLiteral("pdf"))).absolutePath();
    if (!QFileInfo(pdfFolder).isDir() && QDir::cleanPath(pdfFolder) != QDir::cleanPath(QDir(dirName).absolutePath()))
      throw cl.error(
          QStringLiteral("--pdf names a folder that does not exist: %1").arg(QDir::toNativeSeparators(pdfFolder)));
  }

  // The day's file reaches the module in its parameter text: a folder name
  // that text cannot carry stops here, before the day is built.
  if (!r01::session::Windows1252::Encodable(dirName) || dirName.contains(u'\n') || dirName.contains(u'\r') ||
      dirName.contains(QChar(0)))
    throw cl.error(
        QStringLiteral("DIR holds characters the module's parameter text cannot carry (it is "
                       "Windows-1252, without line breaks)"));

  const QDir dir(dirName);
  // mkpath also creates missing parents and succeeds when the folder is already there.
  if (!QDir().mkpath(dirName)) throw CommandFailure(QStringLiteral("cannot create the folder %1").arg(dirName));
  // Read once and used for the file names and both --date arguments, so a run that passes midnight
  // still builds and reports the same day.
  const QString today = QDate::currentDate().toString(Qt::ISODate);
  const QString db = dir.filePath(QStringLiteral("r01-demo-%1.db").arg(today));

  // 1. today's demo day, once; demo-db's summary is a step message here.
  if (QFileInfo::exists(db)) {
    io.err << "demo: today's demo day is " << db << '\n';
    if (cl.isSet(QStringLiteral("animals"))) io.err << "demo: it exists already, so --animals is not used\n";
  } else {
    io.err << "demo: building today's demo day in " << db << '\n';
    io.err.flush();
    QStringList build = QStringList{db, QStringLiteral("--date"), today} + limits;
    // Passed on only when given; otherwise demo-db applies its own default.
    if (cl.isSet(QStringLiteral("animals"))) build << QStringLiteral("--animals") << animals;
    // Both streams of the step lead to io.err, so the build's summary does not mix with the output
    // of the command proper, for instance a PDF sent to a stream.
    CommandIo stepIo{io.err, io.err};
    // A failed build leaves by its exception, so neither the window nor the export starts after
    // it.
    DemoDbCommand().run(build, stepIo);
  }
  // The common start of the arguments for show and render, so both open the same file and company.
  const QStringList session{QStringLiteral("--db"), db, QStringLiteral("--company"), QString::number(kCompany)};

  // 2. the window, where there is a screen for it.
  if (!toPdf && ShowCommand::HasDisplay()) {
    io.err << "demo: opening the report window (line " << kLine << ", today); close it to end\n";
    io.err.flush();
    return ShowCommand().run(session, io);
  }

  // 3. the report in a PDF file.
  const QString pdf = toStream ? cl.value(QStringLiteral("pdf"))
                               : QFileInfo(toPdf ? cl.value(QStringLiteral("pdf"))
                                                 : dir.filePath(QStringLiteral("r01-%1.pdf").arg(today)))
                                     .absoluteFilePath();
  // By now a file name is absolute, while a stream name is still as typed: made absolute, "-"
  // would turn into a file called "-" in the working folder.
  io.err << "demo: " << (toPdf ? "exporting" : "no display here, so exporting") << " the report of line " << kLine
         << " for " << today << " to PDF:\n";
  io.err.flush();
  // The line and date are given explicitly, so the export covers the line and day just announced.
  return RenderCommand().run(session + limits +
                                 QStringList{QStringLiteral("--line"), QString::number(kLine), QStringLiteral("--date"),
                                             today, QStringLiteral("--out"), pdf},
                             io);
}

}  // namespace r01::host
