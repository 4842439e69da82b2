#pragma once
// The hourglass (wait) cursor for the lifetime of a scope. The constructor
// pushes Qt's application-wide override cursor and the destructor pops it, so
// the previous cursor comes back on every path out of the scope, an exception
// included. Nested scopes stack: the outer hourglass stays until its own end.

namespace r01::ui {

/// Shows the wait cursor while it exists.
class HourglassCursor {
 public:
  /// Sets the wait cursor (nothing without a QGuiApplication).
  HourglassCursor();
  /// Restores the cursor that was shown before. Never throws.
  ~HourglassCursor();
  HourglassCursor(const HourglassCursor&) = delete;
  HourglassCursor& operator=(const HourglassCursor&) = delete;

 private:
  bool active_ = false;
};

}  // namespace r01::ui
