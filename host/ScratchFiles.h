#pragma once
// The files a database build in progress leaves beside its target: the
// scratch database and the engine's journals ("-journal", "-wal", "-shm").
// While a ScratchFiles is armed, its destruction (a failure unwinding) or a
// terminating signal (SIGINT, SIGTERM, SIGHUP) removes them; after the
// signal the handler that was there before takes it (the program's, which
// cancels server statements and ends the process, or the default action),
// so the process ends as it would have without this one. The signal
// handler only unlinks paths prepared in static storage, so one build per
// process is guarded at a time; the previous handlers come back when the
// object goes.

#include <QString>

#include <csignal>

namespace r01::host {

/// Removes a build's scratch database and journals unless kept.
class ScratchFiles {
 public:
  /// Guards database (the scratch file's path) and its journals.
  explicit ScratchFiles(const QString& database);
  /// Removes the files unless Keep() was called; restores the signal handlers.
  ~ScratchFiles();
  ScratchFiles(const ScratchFiles&) = delete;
  ScratchFiles& operator=(const ScratchFiles&) = delete;
  /// The database has its final name: nothing is removed any more.
  void Keep();

 private:
  static constexpr int kFiles = 4;
  static constexpr int kSignals = 3;
  static void removeAll();
  static void onSignal(int signal);
  static inline char paths_[kFiles][4096] = {};
  static inline volatile sig_atomic_t armed_ = 0;
  static inline struct sigaction previous_[kSignals] = {};
};

}  // namespace r01::host
