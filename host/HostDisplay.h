#pragma once
// Whether the r01 program has a screen for its windows and dialogs. main()
// asks before the application object exists: with neither DISPLAY nor
// WAYLAND_DISPLAY set and no platform named in QT_QPA_PLATFORM, Qt runs on
// its offscreen platform and the process counts as headless, so commands
// that wait for a person (r01 lookup) refuse instead of waiting for ever.
// A platform named on purpose (QT_QPA_PLATFORM=offscreen, as tests that
// drive dialogs by code do) is not headless.

namespace r01::host {

/// The program's display, as main() found it.
class HostDisplay {
 public:
  /// Picks the offscreen platform when no display and no platform are
  /// configured, and remembers that the process is headless. Call before
  /// the application object is created.
  static void ChooseFallbackPlatform();
  /// True when ChooseFallbackPlatform found no display.
  static bool Headless() { return headless_; }

 private:
  static inline bool headless_ = false;
};

}  // namespace r01::host
