#include "session/ModuleSettings.h"

#include "platform/base/InstallLayout.h"
#include "platform/data/ConnectionParams.h"
#include "platform/data/Query.h"
#include "session/SettingsError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSettings>
#include <QStandardPaths>

#include <algorithm>
#include <memory>
#include <vector>

namespace r01::session {

namespace {
const QString kRolePasswordKey = QStringLiteral("database/RolePassword");
}

QString ModuleSettings::FilePath() {
  return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation))
      .filePath(QStringLiteral("r01.conf"));
}

std::optional<QString> ModuleSettings::SystemFilePath() {
  return r01::InstallLayout::SystemSettingsFile(r01::InstallLayout::CodeFile());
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

namespace {
// The settings file opened for reading, or nothing when it does not exist.
// QSettings reads a file it cannot open as an empty one: look first, so
// that an unreadable file is never taken for one without a value.
std::unique_ptr<QSettings> openSettings(const QString& path) {
  const QFileInfo info(path);
  if (!info.exists() && !info.isSymLink()) return nullptr;
  QFile file(path);
  if (info.isDir() || !file.open(QIODevice::ReadOnly))
    throw SettingsError(QStringLiteral("cannot read the settings file %1: %2")
                            .arg(path, info.isDir() ? QStringLiteral("it is a folder") : file.errorString()));
  const bool nul = file.readAll().contains('\0');
  file.close();
  if (nul)
    throw SettingsError(QStringLiteral("the settings file %1 holds a NUL byte, which no setting can hold").arg(path));
  auto settings = std::make_unique<QSettings>(path, QSettings::IniFormat);
  if (settings->status() != QSettings::NoError)
    throw SettingsError(QStringLiteral("the settings file %1 is not a well-formed settings file").arg(path));
  return settings;
}

// The settings files in force, the user's first: a setting the user's file
// gives wins over the system-wide file's.
struct SettingsFile {
  QString path;
  std::unique_ptr<QSettings> settings;
};
std::vector<SettingsFile> openLayers() {
  std::vector<SettingsFile> layers;
  const QString user = ModuleSettings::FilePath();
  if (auto settings = openSettings(user)) layers.push_back({user, std::move(settings)});
  if (const std::optional<QString> system = ModuleSettings::SystemFilePath())
    if (auto settings = openSettings(*system)) layers.push_back({*system, std::move(settings)});
  return layers;
}

// The first layer that gives key a value, or nullptr; with emptyIsNone an
// empty text counts as no value (the role password's "RolePassword=").
const SettingsFile* layerWith(const std::vector<SettingsFile>& layers, const QString& key, bool emptyIsNone = false) {
  for (const SettingsFile& layer : layers) {
    const QVariant value = layer.settings->value(key);
    if (!value.isValid()) continue;
    if (emptyIsNone && value.typeId() == QMetaType::QString && value.toString().isEmpty()) continue;
    return &layer;
  }
  return nullptr;
}

// The process's overrides of the file's limits.
ModuleSettings::SessionLimits& overrideStorage() {
  static ModuleSettings::SessionLimits overrides;
  return overrides;
}
}  // namespace

std::optional<QString> ModuleSettings::RolePassword() {
  const std::vector<SettingsFile> layers = openLayers();
  const SettingsFile* layer = layerWith(layers, kRolePasswordKey, true);
  if (!layer) return std::nullopt;
  const QString& path = layer->path;
  const QVariant value = layer->settings->value(kRolePasswordKey);
  if (value.typeId() != QMetaType::QString)
    throw SettingsError(QStringLiteral("the setting %1 in %2 is not one text (write a password holding a comma "
                                       "in double quotes)")
                            .arg(kRolePasswordKey, path));
  const QString password = value.toString();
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
      throw SettingsError(QStringLiteral("cannot create the settings file %1: %2").arg(path, f.errorString()));
    f.close();
  }
  QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
  {
    QSettings settings(path, QSettings::IniFormat);
    settings.setValue(kRolePasswordKey, password);
    settings.sync();
    if (settings.status() != QSettings::NoError)
      throw SettingsError(QStringLiteral("cannot write the settings file %1").arg(path));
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

std::optional<qint64> ModuleSettings::ParseBytes(const QString& text) {
  // The same forms as r01 sql's --max-result-bytes, which the driver reads too.
  const std::optional<qint64> bytes = r01::data::Query::ParseByteCount(text);
  if (!bytes || *bytes < 1 || *bytes > kMaxResultBytes) return std::nullopt;
  return bytes;
}

ModuleSettings::SessionLimits ModuleSettings::Limits() {
  using r01::data::ConnectionParams;
  const std::vector<SettingsFile> layers = openLayers();
  SessionLimits limits;
  // The file a value comes from, named in its errors.
  QString path;
  // A value's text, or nothing when no file gives it; a list (a comma outside quotes) is refused.
  const auto text = [&](const QString& key, const QString& form) -> std::optional<QString> {
    const SettingsFile* layer = layerWith(layers, key);
    if (!layer) return std::nullopt;
    path = layer->path;
    const QVariant value = layer->settings->value(key);
    if (value.typeId() != QMetaType::QString)
      throw SettingsError(QStringLiteral("the setting %1 in %2 must be %3").arg(key, path, form));
    return value.toString().trimmed();
  };
  const struct {
    const ConnectionParams::Limit& limit;
    std::optional<int> SessionLimits::*field;
  } timeouts[] = {{ConnectionParams::kConnectTimeout, &SessionLimits::connectTimeout},
                  {ConnectionParams::kStatementTimeout, &SessionLimits::statementTimeout},
                  {ConnectionParams::kLockTimeout, &SessionLimits::lockTimeout}};
  for (const auto& t : timeouts) {
    const QString key = QStringLiteral("database/") + QLatin1String(t.limit.name);
    if (const std::optional<QString> value = text(key, ConnectionParams::SecondsForm())) {
      limits.*t.field = ConnectionParams::ParseSeconds(*value);
      if (!(limits.*t.field))
        throw SettingsError(
            QStringLiteral("the setting %1 in %2 must be %3").arg(key, path, ConnectionParams::SecondsForm()));
    }
  }
  const QString bytesKey = QStringLiteral("database/MaxResultBytes");
  const QString bytesForm =
      QStringLiteral("a byte count from 1 to %1 (a whole number, or one ending in K, M or G)").arg(kMaxResultBytes);
  if (const std::optional<QString> value = text(bytesKey, bytesForm)) {
    limits.maxResultBytes = ParseBytes(*value);
    if (!limits.maxResultBytes)
      throw SettingsError(QStringLiteral("the setting %1 in %2 must be %3").arg(bytesKey, path, bytesForm));
  }
  return limits;
}

void ModuleSettings::SetLimitOverrides(const SessionLimits& overrides) { overrideStorage() = overrides; }

const ModuleSettings::SessionLimits& ModuleSettings::LimitOverrides() { return overrideStorage(); }

ModuleSettings::SessionLimits ModuleSettings::EffectiveLimits() {
  SessionLimits limits = Limits();
  const SessionLimits& over = LimitOverrides();
  if (over.connectTimeout) limits.connectTimeout = over.connectTimeout;
  if (over.statementTimeout) limits.statementTimeout = over.statementTimeout;
  if (over.lockTimeout) limits.lockTimeout = over.lockTimeout;
  if (over.maxResultBytes) limits.maxResultBytes = over.maxResultBytes;
  return limits;
}

}  // namespace r01::session
