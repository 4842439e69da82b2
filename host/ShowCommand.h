#pragma once
// "r01 show --db FILE [--user NAME] [--password TEXT] [--company N]
// [--modeless]": the host's path to the report window, through dlopen and
// the module's exports only:
//   1. DBSyncXE with the parameter text the session options form (the
//      module opens its session: role, language, company);
//   2. SetEmpresa with --company, when given;
//   3. Ex_F_RMonitoramentoDiarioRastreabilidadeV6 — modal by default: the
//      call returns when the window has closed (or after the module's clock
//      warning). With --modeless the call returns at once and the host runs
//      its own event loop until no window of the process is visible any
//      more (a report window never quits the application when it closes,
//      so the host watches for it: a check every 100 ms);
//   4. LibExit.
// The window needs a screen: where Qt runs on the offscreen platform (no
// display) the command refuses with a one-line hint towards "r01 render"
// and "r01 demo --pdf" and exit status 2. A failing export (unreadable
// database, failed session set-up, unreadable server clock) ends the
// command with exit status 1 and the module's message.

#include "host/Command.h"

namespace r01::host {

/// The "show" subcommand.
class ShowCommand : public Command {
 public:
  /// Whether the command refuses to run without a display.
  enum class DisplayCheck { Required, Skipped };

  /// True when the application shows windows on a real screen (not the
  /// offscreen or minimal platform, and an application object exists).
  static bool HasDisplay();

  /// The command; DisplayCheck::Skipped lets it run on the offscreen
  /// platform (for tests that drive the window by code).
  explicit ShowCommand(DisplayCheck check = DisplayCheck::Required);

  /// "show".
  QString name() const override;
  /// One line for the program's command list.
  QString summary() const override;
  /// Runs the host path; returns 0 once the window has closed and the
  /// module is released.
  int run(const QStringList& args, CommandIo& io) override;

 private:
  DisplayCheck check_;
};

}  // namespace r01::host
