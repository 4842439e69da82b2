/*
 * Keeps one shared list of units, walked forwards to initialize and backwards to finalize, so a
 * unit shuts down before those registered ahead of it.
 */
#include "DeferredUnits.h"

namespace r01::ui {

namespace {
struct Unit {
  std::function<void()> initialize;
  std::function<void()> finalize;
  bool initialized = false;
};
std::vector<Unit>& units() {
  static std::vector<Unit> list;
  return list;
}
}  // namespace

void DeferredUnits::Register(std::function<void()> initialize, std::function<void()> finalize) {
  units().push_back(Unit{std::move(initialize), std::move(finalize), false});
}

void DeferredUnits::RunInitializations() {
  for (Unit& u : units()) {
    if (u.initialized) continue;
    // Set before the call, so an initialization that throws is not run again, though its
    // finalization still runs.
    u.initialized = true;
    if (u.initialize) u.initialize();
  }
}

void DeferredUnits::RunFinalizations() noexcept {
  auto& list = units();
  for (auto it = list.rbegin(); it != list.rend(); ++it) {
    if (it->initialized && it->finalize) {
      try {
        it->finalize();
      } catch (...) {
        // a unit's shut-down failure must not stop the others
      }
    }
  }
  list.clear();
}

int DeferredUnits::Pending() { return static_cast<int>(units().size()); }

}  // namespace r01::ui
