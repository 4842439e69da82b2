/*
 * Builds a report from a JSON layout and throws a ReportError at the first thing it cannot accept.
 * LoadFile reads the bytes; LoadJson parses them and starts loadReport, which reads the settings,
 * fonts and pipelines, then the groups, then the bands. Bands load their items, and a sub-report
 * item calls loadReport again. All of them share one loader's claimed names, font table and list
 * of postponed group lookups, which runs once the whole layout has been read. Values go into the
 * report as they are read, so a failure leaves it partly filled.
 */
#include "platform/report/ReportLoader.h"

#include "platform/report/ReportError.h"
#include "platform/report/TppDBCalc_p.h"
#include "platform/report/TppDBMemo_p.h"
#include "platform/report/TppDBText_p.h"
#include "platform/report/TppImage.h"
#include "platform/report/TppLabel.h"
#include "platform/report/TppLine_p.h"
#include "platform/report/TppReport.h"
#include "platform/report/TppShape_p.h"
#include "platform/report/TppSubReport.h"
#include "platform/report/TppSystemVariable.h"

#include <QColor>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QPageSize>

#include <optional>
#include <type_traits>

namespace r01::report {

namespace {

// One entry of a table of choices: the name a layout writes, the value it stands for.
template <class E>
struct Named {
  const char* name;
  E value;
};

// The names of a table, for messages: "a, b, c".
template <class Table>
QString choices(const Table& table) {
  QStringList out;
  for (const auto& n : table) out << QLatin1String(n.name);
  return out.join(QStringLiteral(", "));
}

// These tables serve both choice(), which matches the names without regard to case, and the error
// messages, which list them in this order. A new entry therefore extends both.
const Named<BandKind> kBandKinds[] = {
    {"title", BandKind::Title},     {"pageHeader", BandKind::PageHeader}, {"detail", BandKind::Detail},
    {"summary", BandKind::Summary}, {"pageFooter", BandKind::PageFooter},
};
const Named<TextAlign> kAligns[] = {
    {"left", TextAlign::Left}, {"center", TextAlign::Center}, {"right", TextAlign::Right}};
const Named<WrapMode> kWraps[] = {{"words", WrapMode::Words}, {"anywhere", WrapMode::Anywhere}};
const Named<CalcType> kCalcs[] = {{"sum", CalcType::Sum}, {"count", CalcType::Count}};
const Named<LinePosition> kPositions[] = {{"top", LinePosition::Top},
                                          {"bottom", LinePosition::Bottom},
                                          {"left", LinePosition::Left},
                                          {"right", LinePosition::Right}};
const Named<SystemVariableType> kVariables[] = {{"printDateTime", SystemVariableType::PrintDateTime},
                                                {"printDate", SystemVariableType::PrintDate},
                                                {"printTime", SystemVariableType::PrintTime},
                                                {"pageNumber", SystemVariableType::PageNumber}};
const Named<DeviceType> kDevices[] = {{"Screen", DeviceType::Screen},
                                      {"Printer", DeviceType::Printer},
                                      {"PDF", DeviceType::Pdf},
                                      {"PNG", DeviceType::Png}};
const Named<NoDataBehavior> kNoData[] = {{"blankPage", NoDataBehavior::BlankPage},
                                         {"noPages", NoDataBehavior::NoPages}};
const Named<Orientation> kOrientations[] = {{"portrait", Orientation::Portrait}, {"landscape", Orientation::Landscape}};
const Named<QPageSize::PageSizeId> kPapers[] = {{"A3", QPageSize::A3},
                                                {"A4", QPageSize::A4},
                                                {"A5", QPageSize::A5},
                                                {"Letter", QPageSize::Letter},
                                                {"Legal", QPageSize::Legal}};

// Extends a JSON path for messages: at("bands[2]", "kind") gives "bands[2].kind", while the empty
// path of the top-level object gives just "kind".
QString at(const QString& path, const QString& key) { return path.isEmpty() ? key : path + u'.' + key; }

}  // namespace

// The source is used in messages alone; the base directory is where buildImage looks for pictures
// with a relative path.
ReportLoader::ReportLoader(QString source, QString baseDir)
    : source_(std::move(source)), baseDir_(std::move(baseDir)) {}

void ReportLoader::LoadFile(TppReport& report, const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly))
    throw ReportError(QStringLiteral("Layout '%1' cannot be read: %2").arg(path, file.errorString()));
  // The layout's own folder becomes the base directory, so pictures are found beside the layout
  // whatever the current directory is.
  LoadJson(report, file.readAll(), path, QFileInfo(path).absolutePath());
}

void ReportLoader::LoadJson(TppReport& report, const QByteArray& json, const QString& sourceName,
                            const QString& baseDir) {
  // Each load gets a fresh loader, so names, fonts and postponed lookups start empty. The lookups
  // capture this object and must run before it goes out of scope.
  ReportLoader loader(sourceName, baseDir);
  QJsonParseError error;
  const QJsonDocument doc = QJsonDocument::fromJson(json, &error);
  if (error.error != QJsonParseError::NoError)
    throw ReportError(QStringLiteral("Layout '%1': not valid JSON at offset %2: %3")
                          .arg(sourceName, QString::number(error.offset), error.errorString()));
  if (!doc.isObject()) loader.fail(QString(), QStringLiteral("the layout must be a JSON object"));
  // The report must have no group and none of the five bands a layout can name, because loading
  // adds to the report and does not replace what is there.
  bool empty = report.Groups().empty();
  for (BandKind k : {BandKind::Title, BandKind::PageHeader, BandKind::Detail, BandKind::Summary, BandKind::PageFooter})
    empty = empty && !report.Band(k);
  if (report.Owner() || !empty)
    loader.fail(QString(), QStringLiteral("%1 already has a layout").arg(report.Describe()));
  loader.loadReport(report, doc.object(), QString(), true);
  // Runs after loadReport has returned, when the groups of the main report and of its sub-reports
  // all exist. A lookup that finds no group throws from here.
  for (const auto& resolve : loader.pending_) resolve();
}

// Never returns, and callers depend on that: after a failed test they go on to use the value
// without another check. The three-argument arg() fills its markers in one pass, so a "%1" inside
// the path or message stays as written.
void ReportLoader::fail(const QString& path, const QString& message) const {
  throw ReportError(QStringLiteral("Layout '%1'%2: %3")
                        .arg(source_, path.isEmpty() ? QString() : QStringLiteral(" at %1").arg(path), message));
}

// Turns a misspelt key into an error instead of silently ignoring it. Keys are compared with
// regard to case, and a key that a reader starts to use must also be added to the list its caller
// passes here.
void ReportLoader::checkKeys(const QJsonObject& o, const QString& path,
                             std::initializer_list<const char*> allowed) const {
  for (auto it = o.begin(); it != o.end(); ++it) {
    bool known = false;
    for (const char* k : allowed) known = known || it.key() == QLatin1String(k);
    if (!known) {
      QStringList names;
      for (const char* k : allowed) names << QLatin1String(k);
      fail(path,
           QStringLiteral("unknown key '%1' (expected one of: %2)").arg(it.key(), names.join(QStringLiteral(", "))));
    }
  }
}

// An absent key gives the fallback, but a key set to JSON null counts as present and fails, since
// null is not undefined. number(), flag() and object() follow the same rule.
QString ReportLoader::text(const QJsonObject& o, const char* key, const QString& path, const QString& fallback) const {
  const QJsonValue v = o.value(QLatin1String(key));
  if (v.isUndefined()) return fallback;
  if (!v.isString()) fail(at(path, QLatin1String(key)), QStringLiteral("must be a string"));
  return v.toString();
}

// Checks the type and leaves the range to the caller; font() and loadBand, for example, test the
// result themselves.
double ReportLoader::number(const QJsonObject& o, const char* key, const QString& path, double fallback) const {
  const QJsonValue v = o.value(QLatin1String(key));
  if (v.isUndefined()) return fallback;
  if (!v.isDouble()) fail(at(path, QLatin1String(key)), QStringLiteral("must be a number"));
  return v.toDouble();
}

bool ReportLoader::flag(const QJsonObject& o, const char* key, const QString& path, bool fallback) const {
  const QJsonValue v = o.value(QLatin1String(key));
  if (v.isUndefined()) return fallback;
  if (!v.isBool()) fail(at(path, QLatin1String(key)), QStringLiteral("must be true or false"));
  return v.toBool();
}

// An absent key gives an empty object, so a caller can go through its keys without a special case.
QJsonObject ReportLoader::object(const QJsonObject& o, const char* key, const QString& path) const {
  const QJsonValue v = o.value(QLatin1String(key));
  if (v.isUndefined()) return {};
  if (!v.isObject()) fail(at(path, QLatin1String(key)), QStringLiteral("must be an object"));
  return v.toObject();
}

// Looks a name up in one of the tables above. An absent key gives an empty optional, so the caller
// decides: most use value_or() for a default, while the band loop in loadReport treats it as an
// error. A name that is present but unknown fails here, and the hint, if given, ends the message
// in brackets.
template <class Table>
auto ReportLoader::choice(const QJsonObject& o, const char* key, const QString& path, const Table& table,
                          const QString& hint) const {
  // The enum type is taken from the table, so one template serves all tables. Both returns hand
  // back this variable, which lets auto deduce a single return type.
  std::optional<std::remove_cvref_t<decltype(table[0].value)>> out;
  if (!o.contains(QLatin1String(key))) return out;
  const QString name = text(o, key, path);
  for (const auto& n : table)
    if (name.compare(QLatin1String(n.name), Qt::CaseInsensitive) == 0) {
      out = n.value;
      return out;
    }
  const QString more = hint.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(hint);
  fail(at(path, QLatin1String(key)), QStringLiteral("'%1' is not one of %2%3").arg(name, choices(table), more));
}

// An absent key and an empty string both give the fallback, while "none" gives a colour with alpha
// 0. Other text goes to QColor, which also understands colour names such as "red".
QColor ReportLoader::colour(const QJsonObject& o, const char* key, const QString& path, const QColor& fallback) const {
  const QString s = text(o, key, path);
  if (s.isEmpty()) return fallback;
  if (s.compare(QLatin1String("none"), Qt::CaseInsensitive) == 0) return QColor(Qt::transparent);
  const QColor c(s);
  if (!c.isValid())
    fail(at(path, QLatin1String(key)), QStringLiteral("'%1' is not a colour (\"#RRGGBB\" or \"none\")").arg(s));
  return c;
}

// Reports, pipelines, groups, bands and items share one set of names, including those inside
// sub-reports, because the same loader reads them. Names are stored in lower case, so "Total" and
// "total" clash. Fonts are kept apart and may reuse any of these names.
void ReportLoader::claimName(const QString& name, const QString& path) {
  if (name.isEmpty()) fail(path, QStringLiteral("a name is required"));
  if (names_.contains(name.toLower())) fail(path, QStringLiteral("the name '%1' is used twice").arg(name));
  names_.insert(name.toLower());
}

// Accepts three forms. An undefined value takes the "default" entry of the font table, or a plain
// FontStyle if there is none; a string is looked up in that table; an object is read key by key.
// The first two read the entry found by calling this method again, with the path changed to
// "fonts.<name>" so that a message points at the entry and not at the item using it.
FontStyle ReportLoader::font(const QJsonValue& v, const QString& path) const {
  if (v.isUndefined()) {
    auto it = fonts_.constFind(QStringLiteral("default"));
    return it == fonts_.constEnd() ? FontStyle{} : font(it.value(), QStringLiteral("fonts.default"));
  }
  if (v.isString()) {
    auto it = fonts_.constFind(v.toString());
    if (it == fonts_.constEnd()) fail(path, QStringLiteral("no font named '%1' in \"fonts\"").arg(v.toString()));
    return font(it.value(), QStringLiteral("fonts.%1").arg(v.toString()));
  }
  if (!v.isObject()) fail(path, QStringLiteral("a font is a name from \"fonts\" or an object"));
  const QJsonObject o = v.toObject();
  checkKeys(o, path, {"family", "size", "bold", "italic", "underline"});
  FontStyle f;
  f.family = text(o, "family", path, f.family);
  f.size = number(o, "size", path, f.size);
  // 0 is refused and 500 accepted.
  if (!(f.size > 0 && f.size <= 500))
    fail(at(path, QStringLiteral("size")), QStringLiteral("must be between 0 and 500 points"));
  f.bold = flag(o, "bold", path, false);
  f.italic = flag(o, "italic", path, false);
  f.underline = flag(o, "underline", path, false);
  return f;
}

// Reads the main report (top) or the report inside a sub-report item. A nested one takes five keys
// only; device, page, formats, fonts and pipelines belong to the main report. The order matters:
// fonts come before the items that name them, pipelines before "pipeline", and groups before
// bands.
void ReportLoader::loadReport(TppReport& report, const QJsonObject& o, const QString& path, bool top) {
  if (top) {
    checkKeys(o, path,
              {"name", "documentName", "title", "page", "device", "outputFile", "pngDpi", "noData", "formats",
               "beforePrint", "pipelines", "pipeline", "fonts", "bands", "groups"});
  } else {
    checkKeys(o, path, {"name", "beforePrint", "pipeline", "bands", "groups"});
  }
  // A name is optional, but once the key is there an empty string is refused by claimName.
  if (o.contains(QLatin1String("name"))) {
    report.Name = text(o, "name", path);
    claimName(report.Name, at(path, QStringLiteral("name")));
  }
  report.BeforePrint = text(o, "beforePrint", path);

  if (top) {
    report.DocumentName = text(o, "documentName", path, report.DocumentName);
    report.Title = text(o, "title", path, report.Title);
    report.OutputFileName = text(o, "outputFile", path);
    report.PngDpi = number(o, "pngDpi", path, report.PngDpi);
    // value_or() with the current value means that an absent key leaves the report's setting as it
    // was.
    report.Device = choice(o, "device", path, kDevices).value_or(report.Device);
    report.NoData = choice(o, "noData", path, kNoData).value_or(report.NoData);
    if (o.contains(QLatin1String("page"))) loadPage(report, object(o, "page", path), at(path, QStringLiteral("page")));
    if (o.contains(QLatin1String("formats"))) {
      const QString p = at(path, QStringLiteral("formats"));
      const QJsonObject f = object(o, "formats", path);
      checkKeys(f, p,
                {"decimalSeparator", "thousandSeparator", "dateSeparator", "timeSeparator", "shortDate", "longTime"});
      // Offers the current character as the fallback, so an absent key changes nothing. The size
      // is counted in UTF-16 units: an empty string, a longer one and a character outside the
      // basic plane are all refused.
      auto sep = [&](const char* key, QChar& out) {
        const QString s = text(f, key, p, QString(out));
        if (s.size() != 1) fail(at(p, QLatin1String(key)), QStringLiteral("must be one character"));
        out = s[0];
      };
      sep("decimalSeparator", report.Formats.decimalSeparator);
      sep("thousandSeparator", report.Formats.thousandSeparator);
      sep("dateSeparator", report.Formats.dateSeparator);
      sep("timeSeparator", report.Formats.timeSeparator);
      report.Formats.shortDateFormat = text(f, "shortDate", p, report.Formats.shortDateFormat);
      report.Formats.longTimeFormat = text(f, "longTime", p, report.Formats.longTimeFormat);
    }
    const QJsonObject fonts = object(o, "fonts", path);
    // The whole table is filled before any entry is read, so that an entry may name one that comes
    // later.
    for (auto it = fonts.begin(); it != fonts.end(); ++it) fonts_.insert(it.key(), it.value());
    // The result is dropped on purpose: this pass exists to report a mistake in a font even when
    // no item uses it.
    for (auto it = fonts.begin(); it != fonts.end(); ++it) font(it.value(), QStringLiteral("fonts.%1").arg(it.key()));
    const QJsonValue pipelines = o.value(QLatin1String("pipelines"));
    if (!pipelines.isUndefined() && !pipelines.isArray())
      fail(at(path, QStringLiteral("pipelines")), QStringLiteral("must be an array of names"));
    // An undefined value converts to an empty array, so a layout without the key skips the loop.
    // The groups, bands and items arrays below work the same way.
    const QJsonArray list = pipelines.toArray();
    for (qsizetype i = 0; i < list.size(); ++i) {
      const QString p = QStringLiteral("pipelines[%1]").arg(i);
      if (!list[i].isString()) fail(p, QStringLiteral("must be a name"));
      // Claimed before it is added, which refuses an empty name and one used twice.
      claimName(list[i].toString(), p);
      report.AddPipeline(list[i].toString());
    }
  }
  // Stands after the "pipelines" loop because the name is looked up among the pipelines added
  // there. Without the key the report's Pipeline is left as it was.
  if (o.contains(QLatin1String("pipeline"))) {
    const QString name = text(o, "pipeline", path);
    report.Pipeline = report.FindPipeline(name);
    if (!report.Pipeline)
      fail(at(path, QStringLiteral("pipeline")), QStringLiteral("no pipeline named '%1' in \"pipelines\"").arg(name));
  }

  // Groups first, so that sums in any band may name them.
  const QJsonValue groups = o.value(QLatin1String("groups"));
  if (!groups.isUndefined() && !groups.isArray())
    fail(at(path, QStringLiteral("groups")), QStringLiteral("must be an array"));
  const QJsonArray groupList = groups.toArray();
  for (qsizetype i = 0; i < groupList.size(); ++i) {
    const QString p = at(path, QStringLiteral("groups[%1]").arg(i));
    if (!groupList[i].isObject()) fail(p, QStringLiteral("must be an object"));
    const QJsonObject g = groupList[i].toObject();
    checkKeys(g, p, {"name", "breakField", "keepTogether", "header", "footer"});
    const QString name = text(g, "name", p);
    claimName(name, at(p, QStringLiteral("name")));
    // The group is added before its header and footer are read, since those bands belong to it.
    // Groups are added in the order of the array.
    TppGroup& group = report.AddGroup(name);
    group.BreakField = text(g, "breakField", p);
    if (group.BreakField.isEmpty())
      fail(at(p, QStringLiteral("breakField")), QStringLiteral("a group needs the field it breaks on"));
    group.KeepTogether = flag(g, "keepTogether", p, false);
    // Header() and Footer() already exist on the group, so they are filled in place and take no
    // "kind" key.
    if (g.contains(QLatin1String("header")))
      loadBand(group.Header(), object(g, "header", p), at(p, QStringLiteral("header")), false);
    if (g.contains(QLatin1String("footer")))
      loadBand(group.Footer(), object(g, "footer", p), at(p, QStringLiteral("footer")), false);
  }

  const QJsonValue bands = o.value(QLatin1String("bands"));
  if (!bands.isUndefined() && !bands.isArray())
    fail(at(path, QStringLiteral("bands")), QStringLiteral("must be an array"));
  const QJsonArray bandList = bands.toArray();
  for (qsizetype i = 0; i < bandList.size(); ++i) {
    const QString p = at(path, QStringLiteral("bands[%1]").arg(i));
    if (!bandList[i].isObject()) fail(p, QStringLiteral("must be an object"));
    const QJsonObject b = bandList[i].toObject();
    // The kind is read ahead of the other keys because AddBand needs it. The remaining keys are
    // checked in loadBand, so a missing kind is reported before an unknown key.
    const auto kind = choice(b, "kind", p, kBandKinds);
    if (!kind) fail(at(p, QStringLiteral("kind")), QStringLiteral("is required: one of %1").arg(choices(kBandKinds)));
    // A report holds at most one band of each kind; this must be tested before AddBand, after
    // which Band() would find the new one.
    if (report.Band(*kind)) fail(p, QStringLiteral("a second %1 band").arg(text(b, "kind", p)));
    // Read here for AddBand but not claimed; loadBand claims it, and a second claim would report
    // the name as used twice.
    const QString name = text(b, "name", p);
    TppBand& band = report.AddBand(*kind, name);
    loadBand(band, b, p, true);
  }
}

// Changes only the parts of the page setup that the layout names. "size" is read after "paper" and
// so wins when both are given. Both describe the sheet held upright, for example 210 by 297 mm for
// A4, and the orientation is stored separately.
void ReportLoader::loadPage(TppReport& report, const QJsonObject& o, const QString& path) {
  checkKeys(o, path, {"paper", "size", "orientation", "margins"});
  PageSetup& page = report.PageSettings;
  if (const auto id = choice(o, "paper", path, kPapers, QStringLiteral("or give \"size\""))) {
    const QSizeF mm = QPageSize(*id).size(QPageSize::Millimeter);
    // Keeps the spelling of the layout, so "a4" is stored as "a4" although it matched "A4".
    page.paperName = text(o, "paper", path);
    page.paperWidth = mm.width();
    page.paperHeight = mm.height();
  }
  if (o.contains(QLatin1String("size"))) {
    // Anything other than an array converts to an empty one and fails the length test, so a wrong
    // type and a wrong length give the same message. The type tests come before the comparisons
    // with 0.
    const QJsonArray a = o.value(QLatin1String("size")).toArray();
    if (a.size() != 2 || !a[0].isDouble() || !a[1].isDouble() || a[0].toDouble() <= 0 || a[1].toDouble() <= 0)
      fail(at(path, QStringLiteral("size")), QStringLiteral("must be [width, height] in mm, paper held upright"));
    page.paperName = QStringLiteral("Custom");
    page.paperWidth = a[0].toDouble();
    page.paperHeight = a[1].toDouble();
  }
  page.orientation = choice(o, "orientation", path, kOrientations).value_or(page.orientation);
  const QJsonValue margins = o.value(QLatin1String("margins"));
  if (margins.isDouble()) {
    // One number sets all four sides.
    page.marginLeft = page.marginTop = page.marginRight = page.marginBottom = margins.toDouble();
  } else if (!margins.isUndefined()) {
    const QJsonArray a = margins.toArray();
    bool ok = a.size() == 4;
    // Each of the four values must be a number of at least 0; a single bad one refuses the whole
    // list.
    for (const auto& v : a) ok = ok && v.isDouble() && v.toDouble() >= 0;
    if (!ok)
      fail(at(path, QStringLiteral("margins")), QStringLiteral("must be a number or [left, top, right, bottom] in mm"));
    page.marginLeft = a[0].toDouble();
    page.marginTop = a[1].toDouble();
    page.marginRight = a[2].toDouble();
    page.marginBottom = a[3].toDouble();
  }
  // Tested last, when paper, orientation and margins all have their final values. It runs even if
  // the layout gave no margins, because a small "size" may not suit those already set.
  if (page.PrintableWidth() <= 0 || page.PrintableHeight() <= 0)
    fail(path, QStringLiteral("the margins leave no room on the page"));
}

// Serves both the entries of "bands" and the headers and footers of groups; withKind tells them
// apart, since "kind" is an unknown key for the latter.
void ReportLoader::loadBand(TppBand& band, const QJsonObject& o, const QString& path, bool withKind) {
  if (withKind)
    checkKeys(o, path, {"kind", "name", "height", "grows", "visible", "beforePrint", "items"});
  else
    checkKeys(o, path, {"name", "height", "grows", "visible", "beforePrint", "items"});
  if (o.contains(QLatin1String("name")) || withKind) band.Name = text(o, "name", path, band.Name);
  // A band without a "name" key keeps the one it already has, and that name too must be non-empty
  // and unused.
  claimName(band.Name, at(path, QStringLiteral("name")));
  // A band that gives neither key gets height 0 with CanGrow on.
  band.Height = number(o, "height", path, 0);
  if (band.Height < 0) fail(at(path, QStringLiteral("height")), QStringLiteral("must not be negative"));
  band.CanGrow = flag(o, "grows", path, true);
  band.Visible = flag(o, "visible", path, true);
  band.BeforePrint = text(o, "beforePrint", path);
  const QJsonValue items = o.value(QLatin1String("items"));
  if (!items.isUndefined() && !items.isArray())
    fail(at(path, QStringLiteral("items")), QStringLiteral("must be an array"));
  const QJsonArray list = items.toArray();
  for (qsizetype i = 0; i < list.size(); ++i) {
    const QString p = at(path, QStringLiteral("items[%1]").arg(i));
    if (!list[i].isObject()) fail(p, QStringLiteral("must be an object"));
    // Items are created in array order, and "shiftRelativeTo" relies on it: an item can refer only
    // to those before it.
    loadItem(band, list[i].toObject(), p);
  }
}

// Reads the keys shared by the text items. Alignment and colours keep the item's own values when
// absent, while word wrap and auto size are set to false.
void ReportLoader::loadText(TppText& item, const QJsonObject& o, const QString& path) const {
  item.Font = font(o.value(QLatin1String("font")), at(path, QStringLiteral("font")));
  item.Alignment = choice(o, "align", path, kAligns).value_or(item.Alignment);
  item.TextColor = colour(o, "textColor", path, item.TextColor);
  item.Color = colour(o, "color", path, item.Color);
  // The default depends on "color": giving a background colour makes the item opaque, leaving it
  // out makes it transparent. An explicit "transparent" overrides either.
  item.Transparent = flag(o, "transparent", path, !o.contains(QLatin1String("color")));
  item.WordWrap = flag(o, "wordWrap", path, false);
  item.AutoSize = flag(o, "autoSize", path, false);
}

// ---------------------------------------------------------------------------
// Items: the keys every item takes are read here, the text keys by
// ItemSource::add, each kind's own keys by its builder.

struct ReportLoader::ItemSource {
  // These references point at loadItem's arguments and its loader, so an ItemSource is valid only
  // during that call. Work postponed beyond it, as in buildDBCalc, has to capture what it needs
  // itself.
  const ReportLoader& loader;
  TppBand& band;
  const QJsonObject& json;
  QString type;
  QString name;
  QString where;  // "bands[2].items[0] (ppLabel3)"

  // Creates the item on its band; a text item also reads the text keys.
  template <class T>
  T& add() const {
    T& item = band.Add<T>(name);
    // Decided from the item's class at compile time. It must agree with the text flag in
    // kItemKinds, or text keys would be accepted and never read, or read but refused when present.
    if constexpr (std::is_base_of_v<TppText, T>) loader.loadText(item, json, where);
    return item;
  }
  // "pipeline" (absent: nullptr, the report's) and the required "field" of data items.
  template <class T>
  void dataKeys(T& item) const {
    if (json.contains(QLatin1String("pipeline"))) {
      const QString p = loader.text(json, "pipeline", where);
      item.DataPipeline = band.Report().FindPipeline(p);
      if (!item.DataPipeline)
        loader.fail(at(where, QStringLiteral("pipeline")), QStringLiteral("no pipeline named '%1'").arg(p));
    }
    item.DataField = loader.text(json, "field", where);
    // An absent and an empty "field" are treated alike: both fail.
    if (item.DataField.isEmpty()) loader.fail(where, QStringLiteral("a %1 needs a \"field\"").arg(type));
  }
  // "wrap" and "stretch" of memos.
  void memoKeys(TppMemo& memo) const {
    // Memos wrap at words and stretch unless told otherwise.
    memo.Wrap = loader.choice(json, "wrap", where, kWraps).value_or(WrapMode::Words);
    memo.Stretch = loader.flag(json, "stretch", where, true);
  }
};

// Each row gives the type name, the keys of that type alone, whether the shared text keys are
// accepted, and the builder. loadItem takes the key check, the call and the list of types in its
// message from here, so a new type needs a row and a builder. A key that a builder reads must be
// in its row.
const ReportLoader::ItemKind ReportLoader::kItemKinds[] = {
    {"label", {"text"}, true, &ReportLoader::buildLabel},
    {"dbText", {"pipeline", "field", "format"}, true, &ReportLoader::buildDBText},
    {"memo", {"text", "wrap", "stretch"}, true, &ReportLoader::buildMemo},
    {"dbMemo", {"pipeline", "field", "wrap", "stretch"}, true, &ReportLoader::buildDBMemo},
    {"dbCalc", {"pipeline", "field", "calc", "reset", "format"}, true, &ReportLoader::buildDBCalc},
    {"systemVariable", {"variable", "format"}, true, &ReportLoader::buildSystemVariable},
    {"shape", {"fill", "border", "borderWidth"}, false, &ReportLoader::buildShape},
    {"line", {"position", "weight", "color"}, false, &ReportLoader::buildLine},
    {"image", {"center", "stretch", "keepAspect", "file"}, false, &ReportLoader::buildImage},
    {"subReport", {"keepTogether", "report"}, false, &ReportLoader::buildSubReport},
};

// Claims the name, finds the type, checks the keys, and only then lets the builder create the
// item; the settings common to all items follow. An unknown type or key is thus reported before
// anything is added to the band.
void ReportLoader::loadItem(TppBand& band, const QJsonObject& o, const QString& path) {
  const QString type = text(o, "type", path);
  const QString name = text(o, "name", path);
  const QString place = name.isEmpty() ? path : QStringLiteral("%1 (%2)").arg(path, name);
  const ItemSource source{*this, band, o, type, name, place};
  const QString& where = source.where;
  claimName(name, where);

  const ItemKind* kind = nullptr;
  for (const ItemKind& k : kItemKinds)
    if (type == QLatin1String(k.type)) kind = &k;
  if (!kind) {
    QStringList types;
    for (const ItemKind& k : kItemKinds) types << QLatin1String(k.type);
    // Taken off so that the message can end in "... or subReport".
    const QString last = types.takeLast();
    fail(
        where,
        QStringLiteral("unknown item type '%1' (expected %2 or %3)").arg(type, types.join(QStringLiteral(", ")), last));
  }

  // The allowed keys come from up to three lists, which is why checkKeys is not used. "font", for
  // instance, passes for a label and is refused for a shape.
  static const char* const kCommon[] = {"type", "name", "box", "visible", "shiftRelativeTo", "stretchWithParent"};
  static const char* const kText[] = {"font", "align", "textColor", "transparent", "color", "wordWrap", "autoSize"};
  for (auto it = o.begin(); it != o.end(); ++it) {
    const QString k = it.key();
    bool known = false;
    for (const char* c : kCommon) known = known || k == QLatin1String(c);
    if (kind->text)
      for (const char* c : kText) known = known || k == QLatin1String(c);
    for (const char* c : kind->keys) known = known || k == QLatin1String(c);
    if (!known) fail(where, QStringLiteral("unknown key '%1' for a %2").arg(k, type));
  }

  // Calls the builder through the member pointer of the row found. For a sub-report this reads the
  // whole nested report before returning.
  TppPrintable& item = (this->*kind->build)(source);

  item.Visible = flag(o, "visible", where, true);
  item.StretchWithParent = flag(o, "stretchWithParent", where, false);
  // The box is required: a missing one converts to an empty array and fails the length test. Left
  // and top may be negative, width and height may be 0 but not less.
  const QJsonArray a = o.value(QLatin1String("box")).toArray();
  bool ok = a.size() == 4;
  for (const auto& v : a) ok = ok && v.isDouble();
  if (!ok) fail(at(where, QStringLiteral("box")), QStringLiteral("must be [left, top, width, height] in mm"));
  if (a[2].toDouble() < 0 || a[3].toDouble() < 0)
    fail(at(where, QStringLiteral("box")), QStringLiteral("width and height must not be negative"));
  item.SetBounds(a[0].toDouble(), a[1].toDouble(), a[2].toDouble(), a[3].toDouble());
  if (o.contains(QLatin1String("shiftRelativeTo"))) {
    const QString above = text(o, "shiftRelativeTo", where);
    // The item is already on the band, so it could find itself, hence the second test below. Later
    // items do not exist yet, so naming one fails and references cannot form a circle.
    TppPrintable* target = band.FindItem(above);
    if (!target || target == &item)
      fail(at(where, QStringLiteral("shiftRelativeTo")),
           QStringLiteral("'%1' is not an item declared before it in the same band").arg(above));
    item.ShiftRelativeTo = target;
  }
}

// A label without "text" gets an empty caption and is not an error.
TppPrintable& ReportLoader::buildLabel(const ItemSource& item) {
  auto& i = item.add<TppLabel>();
  i.Caption = text(item.json, "text", item.where);
  return i;
}

// The text keys are read by add(), the data keys by dataKeys(), and the format is all that remains
// here.
TppPrintable& ReportLoader::buildDBText(const ItemSource& item) {
  auto& i = item.add<TppDBText>();
  item.dataKeys(i);
  i.DisplayFormat = text(item.json, "format", item.where);
  return i;
}

TppPrintable& ReportLoader::buildMemo(const ItemSource& item) {
  auto& i = item.add<TppMemo>();
  i.Lines = text(item.json, "text", item.where);
  item.memoKeys(i);
  return i;
}

// Takes its text from a field as dbText does and its layout keys from memoKeys(), so it has no
// "format".
TppPrintable& ReportLoader::buildDBMemo(const ItemSource& item) {
  auto& i = item.add<TppDBMemo>();
  item.dataKeys(i);
  item.memoKeys(i);
  return i;
}

// Without "calc" it sums. "reset" names the group stored in ResetGroup; the default "report"
// leaves ResetGroup untouched.
TppPrintable& ReportLoader::buildDBCalc(const ItemSource& item) {
  auto& i = item.add<TppDBCalc>();
  item.dataKeys(i);
  i.DisplayFormat = text(item.json, "format", item.where);
  i.Calc = choice(item.json, "calc", item.where, kCalcs).value_or(CalcType::Sum);
  const QString reset = text(item.json, "reset", item.where, QStringLiteral("report"));
  // This spelling is exact, while group names are matched without regard to case; "Report" is
  // therefore looked up as a group.
  if (reset != QLatin1String("report")) {
    // The report holding the band, so an item in a sub-report can name the groups of that
    // sub-report but not those of the main one.
    TppReport& owner = item.band.Report();
    const QString p = at(item.where, QStringLiteral("reset"));
    // Postponed because group bands are read while groups are still being added: with groups A and
    // B, an item in A's footer that resets on B is read before B exists. The item and report are
    // captured by reference and must stay where they are until LoadJson runs the list; the name
    // and path are copied, as they are locals.
    pending_.push_back([this, &i, &owner, reset, p] {
      for (const auto& g : owner.Groups())
        if (g->Name.compare(reset, Qt::CaseInsensitive) == 0) {
          i.ResetGroup = g.get();
          return;
        }
      fail(p, QStringLiteral("no group named '%1' in this report (or \"report\")").arg(reset));
    });
  }
  return i;
}

TppPrintable& ReportLoader::buildSystemVariable(const ItemSource& item) {
  auto& i = item.add<TppSystemVariable>();
  // An absent "variable" gives the print date and time; an unknown one fails in choice().
  i.VarType = choice(item.json, "variable", item.where, kVariables).value_or(SystemVariableType::PrintDateTime);
  i.DisplayFormat = text(item.json, "format", item.where);
  return i;
}

// Each absent key keeps the value TppShape starts with. "none" for "fill" or "border" sets a fully
// transparent colour.
TppPrintable& ReportLoader::buildShape(const ItemSource& item) {
  auto& i = item.add<TppShape>();
  i.Brush = colour(item.json, "fill", item.where, i.Brush);
  i.Pen = colour(item.json, "border", item.where, i.Pen);
  i.PenWidth = number(item.json, "borderWidth", item.where, i.PenWidth);
  return i;
}

TppPrintable& ReportLoader::buildLine(const ItemSource& item) {
  auto& i = item.add<TppLine>();
  // Without "position" the line lies at the top.
  i.Position = choice(item.json, "position", item.where, kPositions).value_or(LinePosition::Top);
  i.Weight = number(item.json, "weight", item.where, i.Weight);
  i.Color = colour(item.json, "color", item.where, i.Color);
  return i;
}

TppPrintable& ReportLoader::buildImage(const ItemSource& item) {
  auto& i = item.add<TppImage>();
  i.Center = flag(item.json, "center", item.where, true);
  i.Stretch = flag(item.json, "stretch", item.where, true);
  i.MaintainAspectRatio = flag(item.json, "keepAspect", item.where, true);
  const QString file = text(item.json, "file", item.where);
  // An image item without a "file" is allowed and simply gets no picture here.
  if (!file.isEmpty()) {
    // Resource paths starting with ':' and absolute paths are used as given. Others are joined to
    // the base directory: "img/logo.png" with "/layouts" becomes "/layouts/img/logo.png". With no
    // base directory the path stays relative to the current one.
    const QString full = file.startsWith(u':') || QDir::isAbsolutePath(file) || baseDir_.isEmpty()
                             ? file
                             : QDir(baseDir_).filePath(file);
    // Loaded while the layout is read, so a missing or undecodable file, which both give a null
    // image, fails at once and not during printing.
    QImage picture(full);
    if (picture.isNull())
      fail(at(item.where, QStringLiteral("file")), QStringLiteral("'%1' is not a readable image").arg(file));
    i.SetPicture(picture);
  }
  return i;
}

TppPrintable& ReportLoader::buildSubReport(const ItemSource& item) {
  auto& i = item.add<TppSubReport>();
  // On by default, unlike the key of the same name on groups, which is off.
  i.KeepTogether = flag(item.json, "keepTogether", item.where, true);
  // Uses this same loader, so names must also differ from those of the outer report, the outer
  // fonts can be used, and postponed lookups join the same list. Without a "report" key an empty
  // object is read and nothing is added.
  loadReport(i.Report(), object(item.json, "report", item.where), at(item.where, QStringLiteral("report")), false);
  return i;
}
}  // namespace r01::report
