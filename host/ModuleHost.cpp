/*
 * Loads the module with dlopen and forwards each call to a function pointer looked up by export
 * name. The constructor either ends with the four pointers set or throws with the library closed
 * again, so the forwarding methods call them without a test. Destruction runs LibExit if it is
 * still due, then unloads.
 */
#include "host/ModuleHost.h"

#include "host/CommandFailure.h"
#include "host/CommandLine.h"
#include "host/HostSession.h"
#include "platform/base/InstallLayout.h"
#include "session/ConnectionText.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <dlfcn.h>

namespace r01::host {

namespace {
// The export called name, typed as the pointer it is stored in.
template <typename Function>
void resolve(void* handle, const char* name, Function& function) {
  // dlsym gives null for a missing name; the constructor tests for that after the lookups.
  function = reinterpret_cast<Function>(dlsym(handle, name));
}
}  // namespace

QString ModuleHost::DefaultPath() {
  const QString configured = qEnvironmentVariable("R01_MODULE");
  if (!configured.isEmpty()) return configured;
  const QStringList candidates = r01::InstallLayout::ModuleCandidates(r01::InstallLayout::ExecutableFile());
  for (const QString& candidate : candidates)
    if (QFileInfo::exists(candidate)) return candidate;
  return candidates.constLast();
}

QByteArray ModuleHost::ParameterText(const CommandLine& cl) { return HostSession::ParameterText(cl); }

ModuleHost::ModuleHost(const QString& path) {
  // RTLD_NOW makes an unresolved symbol fail here rather than at a later call; RTLD_LOCAL keeps
  // the module's symbols out of later lookups by other libraries.
  handle_ = dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_LOCAL);
  if (!handle_)
    throw CommandFailure(QStringLiteral("cannot load the module %1: %2").arg(path, QString::fromLocal8Bit(dlerror())));
  resolve(handle_, "DBSyncXE", dbSync_);
  resolve(handle_, "SetEmpresa", setEmpresa_);
  resolve(handle_, "Ex_F_RMonitoramentoDiarioRastreabilidadeV6", reportWindow_);
  resolve(handle_, "LibExit", libExit_);
  if (!dbSync_ || !setEmpresa_ || !reportWindow_ || !libExit_) {
    // The destructor does not run when the constructor throws, so the handle is closed here.
    dlclose(handle_);
    throw CommandFailure(
        QStringLiteral(
            "the module %1 lacks DBSyncXE, SetEmpresa, Ex_F_RMonitoramentoDiarioRastreabilidadeV6 or LibExit")
            .arg(path));
  }
}

ModuleHost::~ModuleHost() {
  // Must precede dlclose, after which the pointer would lead into unmapped code.
  if (!exited_) libExit_();
  dlclose(handle_);
}

void ModuleHost::DBSyncXE(const QByteArray& parameterText) { dbSync_(nullptr, nullptr, parameterText.constData()); }

void ModuleHost::SetEmpresa(double company) { setEmpresa_(company); }

void ModuleHost::Ex_F_RMonitoramentoDiarioRastreabilidadeV6(bool modal) { reportWindow_(nullptr, modal ? 1u : 0u); }

void ModuleHost::LibExit() {
  libExit_();
  exited_ = true;
}

}  // namespace r01::host
