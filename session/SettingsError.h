#pragma once
// Raised when the module's settings file cannot be used: it exists but
// cannot be read, is not a well-formed settings file, or holds a value the
// module cannot use. The message names the file and the setting, never the
// value (the settings hold a secret).

#include "platform/base/Error.h"

namespace r01::session {

/// A settings file or setting that cannot be used.
class SettingsError : public r01::Error {
 public:
  /// An error naming the file (and the setting) and what is wrong.
  using r01::Error::Error;
};

}  // namespace r01::session
