#pragma once
// Builds a report from its layout written as JSON, so that a report's
// layout can live in a file (or a Qt resource) beside its window's code.
// The format is described in README.md beside this header. Reading is
// strict: an unknown key, a wrong type, a duplicate name or a reference to
// nothing is an error naming the file, the place in the layout and the
// component.

#include <QByteArray>
#include <QHash>
#include <QJsonObject>
#include <QSet>
#include <QString>

#include <functional>
#include <vector>

namespace r01::report {

class TppBand;
class TppComponent;
class TppPrintable;
class TppReport;
class TppText;
struct FontStyle;

/// Reads report layouts.
class ReportLoader {
 public:
  /// Builds report (which must be empty) from the layout file at path
  /// (":/..." for a resource). Throws ReportError.
  static void LoadFile(TppReport& report, const QString& path);
  /// Builds report (which must be empty) from a layout; sourceName names it
  /// in errors; relative image files are read from baseDir. Throws ReportError.
  static void LoadJson(TppReport& report, const QByteArray& json, const QString& sourceName, const QString& baseDir = QString());

 private:
  // One reading of one layout.
  ReportLoader(QString source, QString baseDir);
  // Throws the error for a place in the layout ("bands[2].items[0] (ppLabel3)").
  [[noreturn]] void fail(const QString& path, const QString& message) const;
  // Fails on a key not in allowed.
  void checkKeys(const QJsonObject& o, const QString& path, std::initializer_list<const char*> allowed) const;
  // Typed reads of a key, with the value used when it is absent.
  QString text(const QJsonObject& o, const char* key, const QString& path, const QString& fallback = QString()) const;
  double number(const QJsonObject& o, const char* key, const QString& path, double fallback) const;
  bool flag(const QJsonObject& o, const char* key, const QString& path, bool fallback) const;
  QJsonObject object(const QJsonObject& o, const char* key, const QString& path) const;
  // Fails on a missing or repeated component name.
  void claimName(const QString& name, const QString& path);
  // A font object, or the name of one in "fonts"; absent: "fonts.default" or Arial 10.
  FontStyle font(const QJsonValue& v, const QString& path) const;

  // Readers of the parts of a layout.
  void loadReport(TppReport& report, const QJsonObject& o, const QString& path, bool top);
  void loadPage(TppReport& report, const QJsonObject& o, const QString& path);
  void loadBand(TppBand& band, const QJsonObject& o, const QString& path, bool withKind);
  void loadItem(TppBand& band, const QJsonObject& o, const QString& path);
  void loadText(TppText& item, const QJsonObject& o, const QString& path) const;

  QString source_;                              // the layout's name in messages
  QString baseDir_;                             // where relative image files are
  QHash<QString, QJsonValue> fonts_;            // the layout's named fonts
  QSet<QString> names_;                         // names taken, lower case
  std::vector<std::function<void()>> pending_;  // references resolved at the end
};

}  // namespace r01::report
