#pragma once
// Where the parts of an r01 installation lie, found from the files that run
// rather than from the build. An install (cmake --install, the Debian
// package) puts the program in <prefix>/<bindir>, the module in
// <prefix>/<libdir> as libr01.so.<major> (its SONAME) and the system-wide
// settings in <sysconfdir>/r01/r01.conf, where <sysconfdir> is /etc for the
// prefix /usr and <prefix>/etc for any other (as GNUInstallDirs has it).
// The folders bindir and libdir are the build's install folders, relative to
// the prefix, so a prefix may be moved whole.
//
// A file counts as installed when its folder ends in bindir or libdir; the
// prefix is what comes before. A program run from the build folder is not
// installed: it finds the module beside itself and reads no system-wide
// settings. Everything here is path arithmetic plus one readlink of
// /proc/self/exe or one dladdr; nothing is cached.

#include <QString>
#include <QStringList>

#include <optional>

namespace r01 {

/// The install layout's paths.
class InstallLayout {
 public:
  /// The running process's executable (the target of /proc/self/exe).
  static QString ExecutableFile();
  /// The file holding this code: the module's file when a host loaded it,
  /// the program's when the code is linked into it.
  static QString CodeFile();

  /// The install prefix of binaryFile, a program or module: its folder with
  /// the install's bindir or libdir taken off the end; nothing when its
  /// folder is neither (a build folder).
  static std::optional<QString> Prefix(const QString& binaryFile);
  /// The system configuration folder of prefix: "/etc" for "/usr" (also
  /// written "/usr/"), else "<prefix>/etc".
  static QString SysconfDir(const QString& prefix);

  /// The module files a host at executableFile tries, in this order: libr01.so
  /// beside it (a build folder), then, when it is installed,
  /// <prefix>/<libdir>/libr01.so.<major>.
  static QStringList ModuleCandidates(const QString& executableFile);
  /// The system-wide settings file that goes with binaryFile:
  /// <sysconfdir>/r01/r01.conf of its prefix, or nothing when it is not
  /// installed.
  static std::optional<QString> SystemSettingsFile(const QString& binaryFile);
};

}  // namespace r01
