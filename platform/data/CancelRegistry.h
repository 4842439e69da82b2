#pragma once
// The statements a terminating signal must stop. A server connection adds a
// Target while it is open; CancelAll(), called from a signal handler, asks
// every registered target to cancel what its session runs, so that a killed
// or interrupted program leaves no statement running on a server.
//
// Signal safety: the registry is a fixed array of kSlots atomic pointers
// with a use count per slot; CancelAll only loads, counts and calls the
// target's function, with no allocation and no lock, so it may run in a
// signal handler on any thread. Remove() takes the target out of its slot,
// then waits until no CancelAll still uses it (another thread's handler),
// so the owner may free what the target points to as soon as Remove
// returns. A target that finds every slot taken is not registered (Add
// says so); nothing else fails. Add and Remove cost a scan of kSlots.

#include <atomic>

namespace r01::data {

/// Process-wide, signal-safe list of things to cancel on a terminating signal.
class CancelRegistry {
 public:
  /// What CancelAll calls: cancel must be async-signal-safe and must not
  /// throw (e.g. libpq's PQcancel with a buffer of its own on the stack).
  struct Target {
    void (*cancel)(Target* self) noexcept = nullptr;  ///< asks the target's session to stop
  };

  /// Number of targets that can be registered at the same time.
  static constexpr int kSlots = 32;

  /// Registers target; false when every slot is taken (it is then never cancelled).
  static bool Add(Target* target) noexcept;
  /// Unregisters target (nothing when it is not registered) and returns only
  /// when no CancelAll is using it any more.
  static void Remove(Target* target) noexcept;
  /// Calls cancel of every registered target; async-signal-safe. Returns
  /// the number of targets called.
  static int CancelAll() noexcept;
  /// Number of registered targets (for tests and diagnostics).
  static int Count() noexcept;

 private:
  struct Slot {
    std::atomic<Target*> target{nullptr};
    std::atomic<int> users{0};  // CancelAll calls between their load and their call's end
  };
  static_assert(std::atomic<Target*>::is_always_lock_free && std::atomic<int>::is_always_lock_free,
                "a signal handler may only use lock-free atomics");
  static Slot slots_[kSlots];
};

}  // namespace r01::data
