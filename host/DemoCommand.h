#pragma once
// "r01 demo [DIR] [--pdf FILE] [--animals N]": the main job for a newcomer,
// composed of the other commands so it runs exactly what they run:
//   1. today's demo day: DIR/r01-demo-YYYY-MM-DD.db (DIR defaults to
//      "demo", created when missing), built with "r01 demo-db" when it is
//      not there yet — named by date, so a day left from another date is
//      never shown empty;
//   2. with a display and no --pdf: the report window through the module,
//      as "r01 show" does it (modal, company 1, whose first line is 101;
//      the window opens on today's date);
//   3. otherwise: the report of line 101 for today exported to PDF, as
//      "r01 render" does it (default DIR/r01-YYYY-MM-DD.pdf); the file's
//      absolute path goes to standard output. --pdf follows render's --out
//      rules: a link's target is replaced and the link stays; "-", a
//      device or a FIFO takes the PDF as a stream (then nothing else goes
//      to standard output).
// What it does goes to standard error, one line per step.

#include "host/Command.h"

namespace r01::host {

/// The "demo" subcommand.
class DemoCommand : public Command {
 public:
  /// The demo company whose line the report shows.
  static constexpr int kCompany = 1;
  /// The demo production line the exported report shows.
  static constexpr int kLine = 101;

  /// "demo".
  QString name() const override;
  /// One line for the program's command list.
  QString summary() const override;
  /// Builds the day when needed, then shows or exports the report.
  int run(const QStringList& args, CommandIo& io) override;
};

}  // namespace r01::host
