#pragma once
// Deferred unit initializations and finalizations. A toolkit living inside
// a loaded library cannot run its units' start-up work while the loader is
// busy, so it queues them; the module's load sequence runs the queue in the
// order of registration, and the release runs the finalizations in reverse.
// Once finalized, the queues are empty, so a second finalization does nothing.

#include <functional>
#include <vector>

namespace r01::ui {

/// The queue of deferred unit start-up and shut-down work.
class DeferredUnits {
 public:
  /// Queues a unit's initialization and finalization (either may be empty).
  static void Register(std::function<void()> initialize, std::function<void()> finalize);
  /// Runs the queued initializations in registration order (each once).
  static void RunInitializations();
  /// Runs the finalizations of initialized units in reverse order and empties the queue.
  static void RunFinalizations() noexcept;
  /// Units queued and not yet finalized.
  static int Pending();
};

}  // namespace r01::ui
