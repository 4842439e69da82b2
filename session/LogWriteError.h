#pragma once
// Raised by SaveLog when the log file cannot be opened or written (a folder
// it cannot create is not an error: the entry is then dropped, as the
// module's logging never stops a run).

#include "platform/base/Error.h"

namespace r01::session {

/// An input/output failure of SaveLog; the message names the file and the cause.
class LogWriteError : public r01::Error {
 public:
  /// An error with a message naming the file and the system's cause.
  using r01::Error::Error;
};

}  // namespace r01::session
