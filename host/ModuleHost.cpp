#include "ModuleHost.h"

#include "CommandFailure.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <dlfcn.h>

namespace r01::host {

QString ModuleHost::DefaultPath() {
  const QString configured = qEnvironmentVariable("R01_MODULE");
  if (!configured.isEmpty()) return configured;
  const QString exe = QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget();
  return QDir(QFileInfo(exe).absolutePath()).filePath(QStringLiteral("libr01.so"));
}

ModuleHost::ModuleHost(const QString& path) {
  handle_ = dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_LOCAL);
  if (!handle_) throw CommandFailure(QStringLiteral("cannot load the module %1: %2").arg(path, QString::fromLocal8Bit(dlerror())));
  dbSync_ = reinterpret_cast<decltype(dbSync_)>(dlsym(handle_, "DBSyncXE"));
  setEmpresa_ = reinterpret_cast<decltype(setEmpresa_)>(dlsym(handle_, "SetEmpresa"));
  libExit_ = reinterpret_cast<decltype(libExit_)>(dlsym(handle_, "LibExit"));
  if (!dbSync_ || !setEmpresa_ || !libExit_) {
    dlclose(handle_);
    throw CommandFailure(QStringLiteral("the module %1 lacks DBSyncXE, SetEmpresa or LibExit").arg(path));
  }
}

ModuleHost::~ModuleHost() {
  if (!exited_) libExit_();
  dlclose(handle_);
}

void ModuleHost::DBSyncXE(const QByteArray& parameterText) { dbSync_(nullptr, nullptr, parameterText.constData()); }

void ModuleHost::SetEmpresa(double company) { setEmpresa_(company); }

void ModuleHost::LibExit() {
  libExit_();
  exited_ = true;
}

}  // namespace r01::host
