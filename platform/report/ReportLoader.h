#pragma once
// Builds a report from its layout written as JSON, so that a report's
// layout can live in a file (or a Qt resource) beside its window's code.
// The format is described in README.md beside this header.
//
// Operations. One pass over the JSON builds the components in layout order
// (groups before bands, so that sums may name any group); references that
// may point forward (a sum's reset group) are resolved after the pass. Every
// property has one reader: typed reads of a key, one reader for a choice
// from a table of names, one for colours, one for fonts. Items are read
// through a table of item kinds: the keys every item takes (and every text
// item) are read once, each kind's builder reads only its own keys.
//
// Invariants. Reading is strict: an unknown key, a wrong type, a value
// outside its choices, a duplicate name or a reference to nothing is a
// ReportError naming the file, the place in the layout, the component, the
// property and the bad value (with the choices where there is a list).
//
// Costs. Linear in the layout's size; images are read once each.

#include <QByteArray>
#include <QHash>
#include <QJsonObject>
#include <QSet>
#include <QString>

#include <functional>
#include <initializer_list>
#include <vector>

class QColor;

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
  static void LoadJson(TppReport& report, const QByteArray& json, const QString& sourceName,
                       const QString& baseDir = QString());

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
  // A choice from a table of {name, value} entries: the value the key's string names (compared without case),
  // nullopt when the key is absent. Any other string fails, listing the table's names and then hint.
  template <class Table>
  auto choice(const QJsonObject& o, const char* key, const QString& path, const Table& table,
              const QString& hint = QString()) const;
  // A colour: "#RRGGBB" (or a colour name Qt knows), "none" for no colour (transparent); an absent key or ""
  // gives fallback.
  QColor colour(const QJsonObject& o, const char* key, const QString& path, const QColor& fallback) const;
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

  // One item being read: its band, its JSON, its type, name and place.
  struct ItemSource;
  // Builds an item of one kind and reads its own keys; the keys every item
  // takes are loadItem's, the text keys ItemSource::add's.
  using ItemBuilder = TppPrintable& (ReportLoader::*)(const ItemSource& item);
  // One kind of item.
  struct ItemKind {
    const char* type;                         // the "type" that names it
    std::initializer_list<const char*> keys;  // its own keys
    bool text;                                // takes the keys of text items too
    ItemBuilder build;
  };
  // Every kind of item a layout may hold, in the order error messages list them.
  static const ItemKind kItemKinds[];
  // The builders of kItemKinds.
  TppPrintable& buildLabel(const ItemSource& item);
  TppPrintable& buildDBText(const ItemSource& item);
  TppPrintable& buildMemo(const ItemSource& item);
  TppPrintable& buildDBMemo(const ItemSource& item);
  TppPrintable& buildDBCalc(const ItemSource& item);
  TppPrintable& buildSystemVariable(const ItemSource& item);
  TppPrintable& buildShape(const ItemSource& item);
  TppPrintable& buildLine(const ItemSource& item);
  TppPrintable& buildImage(const ItemSource& item);
  TppPrintable& buildSubReport(const ItemSource& item);

  QString source_;                              // the layout's name in messages
  QString baseDir_;                             // where relative image files are
  QHash<QString, QJsonValue> fonts_;            // the layout's named fonts
  QSet<QString> names_;                         // names taken, lower case
  std::vector<std::function<void()>> pending_;  // references resolved at the end
};

}  // namespace r01::report
