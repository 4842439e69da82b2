#pragma once
// Points the user's configuration folder (and so the module's settings
// file) at a folder of the test's own for the life of the object.

#include <QByteArray>
#include <QString>

namespace r01::testing {

/// XDG_CONFIG_HOME set to folder until destruction, then restored.
class ScopedConfigHome {
 public:
  /// Sets XDG_CONFIG_HOME to folder.
  explicit ScopedConfigHome(const QString& folder);
  /// Restores the previous value.
  ~ScopedConfigHome();
  ScopedConfigHome(const ScopedConfigHome&) = delete;
  ScopedConfigHome& operator=(const ScopedConfigHome&) = delete;

 private:
  QByteArray previous_;
  bool hadValue_;
};

}  // namespace r01::testing
