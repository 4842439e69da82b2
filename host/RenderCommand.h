#pragma once
// "r01 render --db FILE --line ID --date YYYY-MM-DD [--gta-mode 0|1]
// --out FILE.pdf|FILE.png|FILE.xlsx [--user NAME] [--password TEXT] [--company N]":
// the report run of the window, headless, to a file.
//
// In process: opens the session as the module does (HostSession), creates
// the report window on that connection without showing it, runs its
// FormShow (the production lines open), picks the line, the date and the
// permit listing in the window's own controls and calls Exporta, which runs
// the window's steps and sends the report to the PDF or PNG device — the
// file is what the preview would show. PNG writes one file per page (a
// one-page report to FILE.png, longer ones to FILE-1.png, FILE-2.png, ...).
// A .xlsx name gets the report's rows and both legends as a spreadsheet
// workbook instead (reports::ReportWorkbook), no page being generated.
// The files written go to standard output,
// one a line; every tenth generated page is reported on standard error.
//
// --out is resolved by report::OutputTarget: a symbolic link's target (the
// end of the chain) is replaced when the file is complete and the link
// stays; "-" (standard output), a device, a FIFO or a socket is written as
// a stream, PDF unless the name ends in .png (a one-page report only) or
// .xlsx (the workbook, sent once complete), and
// is never replaced. When the report goes to standard output, nothing else
// is printed there.
//
// Errors, one line each: a malformed option, an --out file name not ending
// in .pdf, .png or .xlsx or in a folder that does not exist, a folder, a link
// chain that loops (exit status 2); a database that cannot be opened, a
// failed session set-up, a line the session may not pick (the window's
// line list lacks it), a failing run, or a stream that cannot take the
// document, e.g. a full device (exit status 1).

#include "host/Command.h"

namespace r01::host {

/// The "render" subcommand.
class RenderCommand : public Command {
 public:
  /// "render".
  QString name() const override;
  /// One line for the program's command list.
  QString summary() const override;
  /// Exports the report; returns 0 when the files are written.
  int run(const QStringList& args, CommandIo& io) override;
};

}  // namespace r01::host
