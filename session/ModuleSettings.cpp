#include "ModuleSettings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSettings>
#include <QStandardPaths>

#include <stdexcept>

namespace r01::session {

namespace {
const QString kRolePasswordKey = QStringLiteral("database/RolePassword");
}

QString ModuleSettings::FilePath() {
  return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation))
      .filePath(QStringLiteral("r01.conf"));
}

std::optional<QString> ModuleSettings::RolePassword() {
  const QString path = FilePath();
  if (!QFileInfo::exists(path)) return std::nullopt;
  QSettings settings(path, QSettings::IniFormat);
  const QString value = settings.value(kRolePasswordKey).toString();
  if (value.isEmpty()) return std::nullopt;
  return value;
}

void ModuleSettings::SetRolePassword(const QString& password) {
  const QString path = FilePath();
  QDir().mkpath(QFileInfo(path).absolutePath());
  // Create the file empty and private before any secret goes in.
  if (!QFileInfo::exists(path)) {
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
      throw std::runtime_error("cannot create the settings file " + path.toStdString());
    f.close();
  }
  QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
  {
    QSettings settings(path, QSettings::IniFormat);
    settings.setValue(kRolePasswordKey, password);
    settings.sync();
    if (settings.status() != QSettings::NoError)
      throw std::runtime_error("cannot write the settings file " + path.toStdString());
  }
  QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

QString ModuleSettings::GenerateRolePassword() {
  static const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  QString out;
  out.reserve(29);
  for (int i = 0; i < 29; ++i) out += QChar::fromLatin1(kAlphabet[QRandomGenerator::system()->bounded(36)]);
  return out;
}

}  // namespace r01::session
