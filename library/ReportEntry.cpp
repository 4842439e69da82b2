/*
 * Opens report windows and keeps track of them until they are gone. The entry point creates a
 * window, records it in the newest-window pointer and in the list of live ones, then hands it to
 * the show step, which either leaves it open or runs it modally after comparing two clocks. Both
 * records are QPointers, so they turn null by themselves when a window dies. The clocks are
 * replaceable functions, with the real ones as fallback.
 */
#include "library/ReportEntry_p.h"

#include "platform/ui/MessageBoxes.h"
#include "platform/ui/ModalLoop.h"
#include "platform/ui/ModuleApplication.h"
#include "reports/RMonitoramentoDiarioRastreabilidadeV6.h"
#include "session/GlobalRoutines.h"

#include <QDateTime>
#include <QList>

#include <memory>

namespace r01::library {

QPointer<reports::TF_RMonitoramentoDiarioRastreabilidadeV6> F_RMonitoramentoDiarioRastreabilidadeV6;

namespace {

// Every report window alive, oldest first.
QList<QPointer<reports::TF_RMonitoramentoDiarioRastreabilidadeV6>>& liveWindows() {
  static QList<QPointer<reports::TF_RMonitoramentoDiarioRastreabilidadeV6>> windows;
  return windows;
}

ReportEntry::Clock& serverClock() {
  static ReportEntry::Clock clock;
  return clock;
}

ReportEntry::Clock& localClock() {
  static ReportEntry::Clock clock;
  return clock;
}

data::TDateTime serverNow() { return serverClock() ? serverClock()() : session::GetDataHoraServidor(); }

data::TDateTime localNow() {
  return localClock() ? localClock()() : data::DateTimeConv::fromQDateTime(QDateTime::currentDateTime());
}

}  // namespace

void ReportEntry::Ex_F_RMonitoramentoDiarioRastreabilidadeV6(bool modal) {
  QWidget* owner = ui::ModuleApplication::Instance().EnsureMainWindow();
  auto* window = new reports::TF_RMonitoramentoDiarioRastreabilidadeV6(owner);
  F_RMonitoramentoDiarioRastreabilidadeV6 = window;
  // Entries of windows already destroyed have turned null; dropping them here keeps the list from
  // growing with repeated calls.
  liveWindows().removeAll(nullptr);
  liveWindows().append(window);
  ShowReportWindow(window, modal);
}

void ReportEntry::ShowReportWindow(reports::TF_RMonitoramentoDiarioRastreabilidadeV6* window, bool modal) {
  // Closing a report window never ends the host's loop.
  window->setAttribute(Qt::WA_QuitOnClose, false);
  if (!modal) {
    // Set for modeless windows only: a modal one belongs to the unique_ptr below, and deleting it
    // on close as well would destroy it twice.
    window->setAttribute(Qt::WA_DeleteOnClose, true);
    window->show();
    return;
  }
  // Destroyed before returning, on every path.
  const std::unique_ptr<reports::TF_RMonitoramentoDiarioRastreabilidadeV6> owned(window);
  const data::TDateTime server = serverNow();
  const data::TDateTime local = localNow();
  // With the server at 45000.5 and the local clock at 45000.625, the sum equals the local time, so
  // the window still opens; a later local time brings the warning.
  if (server - kClockTolerance > local || server + kClockTolerance < local)
    ui::MessageBoxes::Warning(QString::fromUtf8("Data/hora do servidor é muito diferente do computador local."));
  else
    ui::ModalLoop::Run(window);
}

void ReportEntry::ReleaseWindows() noexcept {
  // Deleting a window only nulls its QPointer and leaves the list's length alone, so the loop
  // stays valid; null entries are harmless to delete.
  for (const auto& window : std::as_const(liveWindows())) delete window.data();
  liveWindows().clear();
}

ReportEntry::Clock ReportEntry::SetServerClock(Clock clock) {
  Clock previous = std::move(serverClock());
  serverClock() = std::move(clock);
  return previous;
}

ReportEntry::Clock ReportEntry::SetLocalClock(Clock clock) {
  Clock previous = std::move(localClock());
  localClock() = std::move(clock);
  return previous;
}

}  // namespace r01::library
