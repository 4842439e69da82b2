#pragma once
// The root of every error the module and its tools raise on purpose: data
// layer failures, report failures, command-line mistakes, command failures
// and log write failures all derive from r01::Error, so a caller that only
// needs the message catches one type. The message is kept as given (UTF-8 in
// what() for code that sees only std::exception).

#include <QString>

#include <stdexcept>

namespace r01 {

/// Base of the module's own exceptions.
class Error : public std::runtime_error {
 public:
  /// An error with a message; it may span several lines.
  explicit Error(const QString& message);
  /// The message as given.
  const QString& message() const { return message_; }

 private:
  QString message_;
};

}  // namespace r01
