#pragma once
// The r01 program as the module's host: loads libr01 with dlopen and
// drives it only through its exported functions, as the ERP does.
// The module is looked for in R01_MODULE when set, else as libr01.so beside
// the r01 executable. The host calls LibExit before it unloads the module.

#include <QByteArray>
#include <QString>

namespace r01::host {

/// A loaded module and its exports.
class ModuleHost {
 public:
  /// Where the module is looked for.
  static QString DefaultPath();
  /// Loads the module at path and resolves its exports. Throws CommandFailure.
  explicit ModuleHost(const QString& path = DefaultPath());
  /// Calls LibExit (when not called yet) and unloads the module.
  ~ModuleHost();
  ModuleHost(const ModuleHost&) = delete;
  ModuleHost& operator=(const ModuleHost&) = delete;

  /// DBSyncXE with a Windows-1252 parameter text.
  void DBSyncXE(const QByteArray& parameterText);
  /// SetEmpresa.
  void SetEmpresa(double company);
  /// LibExit.
  void LibExit();

 private:
  void* handle_ = nullptr;
  void (*dbSync_)(void*, void*, const char*) = nullptr;
  void (*setEmpresa_)(double) = nullptr;
  void (*libExit_)() = nullptr;
  bool exited_ = false;
};

}  // namespace r01::host
