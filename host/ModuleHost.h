#pragma once
// The r01 program as the module's host: loads libr01 with dlopen and
// drives it only through its exported functions, as the ERP does.
// The module is looked for in R01_MODULE when set, else as libr01.so beside
// the r01 executable (a build folder), else, for an installed r01, as
// <prefix>/<libdir>/libr01.so.<major> (InstallLayout). All four exports are resolved at load; a module that
// lacks one is refused. The function pointers carry the exports' calling
// contract (Exports.h), so the calls are right on every architecture. The
// host calls LibExit before it unloads the module.

#include "library/Exports.h"

#include <QByteArray>
#include <QString>

namespace r01::host {

class CommandLine;

/// A loaded module and its exports.
class ModuleHost {
 public:
  /// Where the module is looked for: R01_MODULE, else the first of
  /// InstallLayout::ModuleCandidates that exists (the last one when none
  /// does, so the load error names the installed place).
  static QString DefaultPath();
  /// The host's parameter text for the session options of cl, as
  /// HostSession::ParameterText composes and checks it.
  static QByteArray ParameterText(const CommandLine& cl);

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
  /// Ex_F_RMonitoramentoDiarioRastreabilidadeV6: opens the report window,
  /// modal (returns once it has closed) or modeless (returns at once).
  void Ex_F_RMonitoramentoDiarioRastreabilidadeV6(bool modal);
  /// LibExit.
  void LibExit();

 private:
  void* handle_ = nullptr;
  decltype(&::DBSyncXE) dbSync_ = nullptr;
  decltype(&::SetEmpresa) setEmpresa_ = nullptr;
  decltype(&::Ex_F_RMonitoramentoDiarioRastreabilidadeV6) reportWindow_ = nullptr;
  decltype(&::LibExit) libExit_ = nullptr;
  bool exited_ = false;
};

}  // namespace r01::host
