#pragma once
// The report's parameters as the report commands take them: a production
// line, a slaughter date and the permit listing mode, checked the way the
// report window would — the line must be one the session may pick.

#include "platform/data/DateTime.h"

#include <QString>

namespace r01::reports {
class TReportData;
}

namespace r01::host {

class CommandLine;

/// Line, date and permit listing of one report run.
struct ReportRequest {
  double line = 0;                ///< ID_LINHA_PRODUCAO
  r01::data::TDateTime date = 0;  ///< the slaughter date (midnight)
  double gtaMode = 0;             ///< 0 permit ranges, 1 every permit

  /// Declares --line ID, --date YYYY-MM-DD and --gta-mode 0|1.
  static void AddOptions(CommandLine& cl);
  /// Reads the options; throws ArgumentError for a missing or malformed one.
  static ReportRequest FromCommandLine(const CommandLine& cl);
  /// Opens the line list and throws CommandFailure unless the line is on it;
  /// leaves the list on the line and returns the company owning it.
  [[nodiscard]] double CheckLine(r01::reports::TReportData& data) const;
};

}  // namespace r01::host
