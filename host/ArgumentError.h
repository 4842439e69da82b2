#pragma once
// Raised when the command line is wrong: an unknown command or option, a
// missing or surplus argument. The dispatcher prints it as one line and
// exits with status 2.

#include <QString>

#include <stdexcept>

namespace r01::host {

/// A command line that cannot be run as written.
class ArgumentError : public std::runtime_error {
 public:
  /// An error with a one-line message (UTF-8 in what()).
  explicit ArgumentError(const QString& message);
  /// The message as given.
  const QString& message() const { return message_; }

 private:
  QString message_;
};

}  // namespace r01::host
