#include "ModuleSettings.h"

#include "SettingsError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSettings>
#include <QStandardPaths>

#include <algorithm>
#include <stdexcept>

namespace r01::session {

namespace {
const QString kRolePasswordKey = QStringLiteral("database/RolePassword");
}

QString ModuleSettings::FilePath() {
  return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation))
      .filePath(QStringLiteral("r01.conf"));
}

namespace {
// True when the text can travel in the role statement: no control
// character (NUL included), no double quote, no lone half of a surrogate pair.
bool sendable(const QString& text) {
  if (!text.isValidUtf16()) return false;
  return std::none_of(text.begin(), text.end(),
                      [](QChar c) { return c.unicode() < 0x20 || c.unicode() == 0x7F || c == u'"'; });
}
}  // namespace

std::optional<QString> ModuleSettings::RolePassword() {
  const QString path = FilePath();
  const QFileInfo info(path);
  if (!info.exists() && !info.isSymLink()) return std::nullopt;
  // QSettings reads a file it cannot open as an empty one: look first, so
  // that an unreadable file is never taken for one without a password.
  QFile file(path);
  if (info.isDir() || !file.open(QIODevice::ReadOnly))
    throw SettingsError(QStringLiteral("cannot read the settings file %1: %2")
                            .arg(path, info.isDir() ? QStringLiteral("it is a folder") : file.errorString()));
  const bool nul = file.readAll().contains('\0');
  file.close();
  if (nul)
    throw SettingsError(QStringLiteral("the settings file %1 holds a NUL byte, which no setting can hold").arg(path));
  QSettings settings(path, QSettings::IniFormat);
  if (settings.status() != QSettings::NoError)
    throw SettingsError(QStringLiteral("the settings file %1 is not a well-formed settings file").arg(path));
  const QVariant value = settings.value(kRolePasswordKey);
  if (!value.isValid()) return std::nullopt;
  if (value.typeId() != QMetaType::QString)
    throw SettingsError(QStringLiteral("the setting %1 in %2 is not one text (write a password holding a comma "
                                       "in double quotes)")
                            .arg(kRolePasswordKey, path));
  const QString password = value.toString();
  if (password.isEmpty()) return std::nullopt;
  if (!sendable(password))
    throw SettingsError(QStringLiteral("the setting %1 in %2 holds a character a role password cannot hold (a "
                                       "control character such as NUL, a double quote or an invalid character)")
                            .arg(kRolePasswordKey, path));
  return password;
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
