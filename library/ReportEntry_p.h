#pragma once
// The report's entry point: a new report window per call, shown modally
// after a check of the database server's clock against the workstation's,
// or modeless without it.
//
// Modal: the server's and the local date-time (days) may differ by at most
// 0.125 day (3 hours, inclusive); otherwise the warning "Data/hora do
// servidor é muito diferente do computador local." is shown instead of the
// window. Either way the window is destroyed before the call returns. A
// server clock that cannot be read leaves the call with its error, the
// window unshown and destroyed.
//
// Modeless: the window shows and the call returns. Closing a modeless
// window releases it; it never ends the host's event loop, even when it is
// the last window on screen. Windows still open at LibExit are destroyed
// there (ReleaseWindows), before the data module whose connection they use.

#include "platform/data/DateTime.h"

#include <QPointer>

#include <functional>

namespace r01::reports {
class TF_RMonitoramentoDiarioRastreabilidadeV6;
}

namespace r01::library {

/// The report entry point and its window.
class ReportEntry {
 public:
  /// A clock in the module's date-time unit (days).
  using Clock = std::function<data::TDateTime()>;
  /// The largest server/local clock difference accepted, in days (3 hours).
  static constexpr double kClockTolerance = 0.125;

  /// Creates a report window owned by the application object, keeps it in
  /// F_RMonitoramentoDiarioRastreabilidadeV6 and shows it (ShowReportWindow).
  static void Ex_F_RMonitoramentoDiarioRastreabilidadeV6(bool modal);
  /// Shows window: modal with the clock check, then destroys it; or modeless.
  static void ShowReportWindow(reports::TF_RMonitoramentoDiarioRastreabilidadeV6* window, bool modal);

  /// Destroys every report window still alive (modeless ones left open).
  /// Never throws.
  static void ReleaseWindows() noexcept;

  /// Replaces the server clock (empty: GetDataHoraServidor); returns the previous one.
  static Clock SetServerClock(Clock clock);
  /// Replaces the local clock (empty: the workstation's); returns the previous one.
  static Clock SetLocalClock(Clock clock);
};

/// The newest report window (null after a modal call, or once a modeless window closed).
extern QPointer<reports::TF_RMonitoramentoDiarioRastreabilidadeV6> F_RMonitoramentoDiarioRastreabilidadeV6;

}  // namespace r01::library
