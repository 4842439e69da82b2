#pragma once
// Raised when the command line is wrong: an unknown command or option, a
// missing or surplus argument. The dispatcher prints it as one line and
// exits with status 2.

#include "platform/base/Error.h"

namespace r01::host {

/// A command line that cannot be run as written.
class ArgumentError : public r01::Error {
 public:
  /// An error with a one-line message (UTF-8 in what()).
  using r01::Error::Error;
};

}  // namespace r01::host
