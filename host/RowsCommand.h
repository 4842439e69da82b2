#pragma once
// "r01 rows --db FILE --line ID --date YYYY-MM-DD [--gta-mode 0|1]": the
// report's rows (cds_Relatorio) in their sort order as CSV, all 21 columns,
// from a module session.

#include "host/Command.h"

namespace r01::host {

/// The "rows" subcommand.
class RowsCommand : public Command {
 public:
  /// "rows".
  QString name() const override;
  /// One line for the program's command list.
  QString summary() const override;
  /// Prints the report rows; returns 0.
  int run(const QStringList& args, CommandIo& io) override;
};

}  // namespace r01::host
