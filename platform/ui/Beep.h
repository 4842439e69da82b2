#pragma once
// The system's default beep, behind a replaceable handler so tests can count
// beeps instead of hearing them.

#include <functional>

namespace r01::ui {

/// The default beep of the system.
class Beep {
 public:
  /// What a beep does.
  using Handler = std::function<void()>;

  /// Sounds the beep through the installed handler (by default
  /// QApplication::beep(); nothing without a QApplication).
  static void Sound();
  /// Installs handler (an empty one restores the default) and returns the
  /// handler that was installed before.
  static Handler SetHandler(Handler handler);
};

}  // namespace r01::ui
