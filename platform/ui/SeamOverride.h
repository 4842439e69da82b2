#pragma once
// Replaces the handler of one of the UI layer's seams (Beep, ErrorDisplay,
// MessageBoxes) for the lifetime of a scope, and puts the previous handler
// back when the scope ends, on every path. Tests use it to count beeps or to
// record and answer message boxes without sound or dialogs.

#include <utility>

namespace r01::ui {

/// Scoped replacement of a seam's handler. Seam must offer a Handler type and
/// a static SetHandler(Handler) returning the previous handler.
template <class Seam>
class SeamOverride {
 public:
  /// Installs handler until this object is destroyed.
  explicit SeamOverride(typename Seam::Handler handler) : previous_(Seam::SetHandler(std::move(handler))) {}
  /// Restores the handler that was installed before.
  ~SeamOverride() { Seam::SetHandler(std::move(previous_)); }
  SeamOverride(const SeamOverride&) = delete;
  SeamOverride& operator=(const SeamOverride&) = delete;

 private:
  typename Seam::Handler previous_;
};

}  // namespace r01::ui
