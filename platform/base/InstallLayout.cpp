/*
 * Works out where an installation lies from the path of one of its binaries. Prefix strips the
 * configured bin or lib folder from the binary's folder, and the settings file and the installed
 * module's path are built on what remains. A binary in neither folder has no prefix:
 * SystemSettingsFile then gives nothing and ModuleCandidates only the library beside the
 * executable.
 */
#include "platform/base/InstallLayout.h"

#include <QDir>
#include <QFileInfo>

#include <dlfcn.h>

namespace r01 {

namespace {
const QString kBinDir = QStringLiteral(R01_INSTALL_BINDIR);
const QString kLibDir = QStringLiteral(R01_INSTALL_LIBDIR);

// path without a trailing separator (the root stays "/").
QString trimmed(QString path) {
  while (path.size() > 1 && path.endsWith(u'/')) path.chop(1);
  return path;
}

// The part of folder before "/<tail>", when folder ends so.
std::optional<QString> stripTail(const QString& folder, const QString& tail) {
  // The leading slash makes whole folder names match: with the tail "bin", "/opt/r01/bin" gives
  // "/opt/r01" but "/opt/sbin" gives nothing.
  const QString suffix = u'/' + trimmed(QDir::cleanPath(tail));
  if (tail.isEmpty() || !folder.endsWith(suffix)) return std::nullopt;
  const QString prefix = folder.left(folder.size() - suffix.size());
  // Nothing is left when the folder is "/bin" itself, and the prefix is then the root.
  return prefix.isEmpty() ? QStringLiteral("/") : prefix;
}
}  // namespace

QString InstallLayout::ExecutableFile() { return QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget(); }

QString InstallLayout::CodeFile() {
  Dl_info info{};
  // dladdr names the binary that contains this function: the shared library when the code is
  // linked into one, otherwise the program.
  if (dladdr(reinterpret_cast<void*>(&InstallLayout::CodeFile), &info) == 0 || !info.dli_fname) return ExecutableFile();
  return QFileInfo(QFile::decodeName(info.dli_fname)).absoluteFilePath();
}

std::optional<QString> InstallLayout::Prefix(const QString& binaryFile) {
  if (binaryFile.isEmpty()) return std::nullopt;
  const QString folder = trimmed(QDir::cleanPath(QFileInfo(binaryFile).absolutePath()));
  if (auto prefix = stripTail(folder, kBinDir)) return prefix;
  return stripTail(folder, kLibDir);
}

QString InstallLayout::SysconfDir(const QString& prefix) {
  const QString clean = trimmed(QDir::cleanPath(prefix));
  if (clean == u"/usr") return QStringLiteral("/etc");
  // The root is a case of its own because appending to it would give "//etc"; "/opt/r01" gives
  // "/opt/r01/etc".
  return clean == u"/" ? QStringLiteral("/etc") : clean + QStringLiteral("/etc");
}

QStringList InstallLayout::ModuleCandidates(const QString& executableFile) {
  QStringList candidates{QDir(QFileInfo(executableFile).absolutePath()).filePath(QStringLiteral("libr01.so"))};
  if (const std::optional<QString> prefix = Prefix(executableFile))
    candidates << QDir::cleanPath(*prefix + u'/' + kLibDir + u'/' + QStringLiteral(R01_MODULE_SONAME));
  return candidates;
}

std::optional<QString> InstallLayout::SystemSettingsFile(const QString& binaryFile) {
  const std::optional<QString> prefix = Prefix(binaryFile);
  if (!prefix) return std::nullopt;
  return SysconfDir(*prefix) + QStringLiteral("/r01/r01.conf");
}

}  // namespace r01
