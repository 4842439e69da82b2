#pragma once
// The module's life inside its host: the load sequence, the three entry
// points of the session and the release. States:
//   Loaded    - after the load sequence: DBSyncXE and LibExit work; anything
//               that needs the database fails with the connection's error.
//   Connected - after a successful DBSyncXE: every entry point works.
//   Released  - after LibExit: nothing but a further LibExit (which does nothing).
// Everything runs on the thread that loaded the module (the host's UI thread).

#include <QString>

namespace r01::library {

/// The module states.
enum class ModuleState { Unloaded, Loaded, Connected, Released };

/// The load sequence, entry points and release of the module.
class ModuleLifecycle {
 public:
  /// The load sequence: the application object, the data module, the
  /// module-wide dialogs, the short date format. (The module's grid and
  /// controls queue no deferred unit start-up work, so that step is empty.)
  static void Load();
  /// DBSyncXE: the hidden main window, the host's parameters, the connection.
  static void DBSyncXE(const char* parameterText);
  /// SetEmpresa: the data module's SetEmpresa.
  static void SetEmpresa(double codigo_empresa);
  /// LibExit: destroys the dialogs, the report windows left open and the
  /// data module; a second call does nothing. Never throws.
  static void LibExit() noexcept;
  /// At unload: frees whatever is left and the module's own application.
  static void Unload() noexcept;
  /// The current state.
  static ModuleState State();
};

}  // namespace r01::library
