#pragma once
// Raised when a well-formed command fails while running: a file that
// cannot be read, a statement the database rejects. The message carries
// the context (file, script line) in front of the cause. The dispatcher
// prints it and exits with status 1.

#include "platform/base/Error.h"

namespace r01::host {

/// A runtime failure of a command.
class CommandFailure : public r01::Error {
 public:
  /// An error with a message (UTF-8 in what()); it may span several lines.
  using r01::Error::Error;
};

}  // namespace r01::host
