/*
 * Swaps XDG_CONFIG_HOME for the whole process and puts it back on destruction, so overlapping
 * objects must end in reverse order of creation.
 */
#include "tests/support/ScopedConfigHome.h"

namespace r01::testing {

ScopedConfigHome::ScopedConfigHome(const QString& folder)
    : previous_(qgetenv("XDG_CONFIG_HOME")), hadValue_(qEnvironmentVariableIsSet("XDG_CONFIG_HOME")) {
  qputenv("XDG_CONFIG_HOME", folder.toUtf8());
}

ScopedConfigHome::~ScopedConfigHome() {
  // A variable that was unset is removed again, not left empty.
  if (hadValue_)
    qputenv("XDG_CONFIG_HOME", previous_);
  else
    qunsetenv("XDG_CONFIG_HOME");
}

}  // namespace r01::testing
