#pragma once
// The silent abort. A handler throws EAbort to end a command early without
// telling the user anything: the dispatcher swallows it, while every other
// exception reaches the application's error display.

#include <exception>

namespace r01::ui {

/// The exception that ends a command silently.
class EAbort : public std::exception {
 public:
  /// A fixed text, for logs only: the exception is never shown.
  const char* what() const noexcept override { return "Operation aborted"; }
};

}  // namespace r01::ui
