#pragma once
// "r01 legend --db FILE --line ID --date YYYY-MM-DD --kind motivos|habilitacoes
// [--gta-mode 0|1]": one of the report's two legends as CSV. For the
// destination legend the report rows run first and refill the scratch
// rows, as the report run does.

#include "host/Command.h"

namespace r01::host {

/// The "legend" subcommand.
class LegendCommand : public Command {
 public:
  /// "legend".
  QString name() const override;
  /// One line for the program's command list.
  QString summary() const override;
  /// Prints the legend; returns 0.
  int run(const QStringList& args, CommandIo& io) override;
};

}  // namespace r01::host
