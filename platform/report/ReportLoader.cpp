#include "ReportLoader.h"

#include "ReportError.h"
#include "TppDBCalc.h"
#include "TppDBMemo.h"
#include "TppDBText.h"
#include "TppImage.h"
#include "TppLabel.h"
#include "TppLine.h"
#include "TppReport.h"
#include "TppShape.h"
#include "TppSubReport.h"
#include "TppSystemVariable.h"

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

namespace r01::report {

namespace {

template <class E>
struct Named {
  const char* name;
  E value;
};

template <class E, size_t N>
std::optional<E> lookup(const Named<E> (&table)[N], const QString& name) {
  for (const auto& n : table)
    if (name.compare(QLatin1String(n.name), Qt::CaseInsensitive) == 0) return n.value;
  return std::nullopt;
}

template <class E, size_t N>
QString choices(const Named<E> (&table)[N]) {
  QStringList out;
  for (const auto& n : table) out << QLatin1String(n.name);
  return out.join(QStringLiteral(", "));
}

const Named<BandKind> kBandKinds[] = {
    {"title", BandKind::Title}, {"pageHeader", BandKind::PageHeader}, {"detail", BandKind::Detail},
    {"summary", BandKind::Summary}, {"pageFooter", BandKind::PageFooter},
};
const Named<TextAlign> kAligns[] = {{"left", TextAlign::Left}, {"center", TextAlign::Center}, {"right", TextAlign::Right}};
const Named<WrapMode> kWraps[] = {{"words", WrapMode::Words}, {"anywhere", WrapMode::Anywhere}};
const Named<CalcType> kCalcs[] = {{"sum", CalcType::Sum}, {"count", CalcType::Count}};
const Named<LinePosition> kPositions[] = {
    {"top", LinePosition::Top}, {"bottom", LinePosition::Bottom}, {"left", LinePosition::Left}, {"right", LinePosition::Right}};
const Named<SystemVariableType> kVariables[] = {
    {"printDateTime", SystemVariableType::PrintDateTime}, {"printDate", SystemVariableType::PrintDate},
    {"printTime", SystemVariableType::PrintTime}, {"pageNumber", SystemVariableType::PageNumber}};
const Named<DeviceType> kDevices[] = {
    {"Screen", DeviceType::Screen}, {"Printer", DeviceType::Printer}, {"PDF", DeviceType::Pdf}, {"PNG", DeviceType::Png}};
const Named<NoDataBehavior> kNoData[] = {{"blankPage", NoDataBehavior::BlankPage}, {"noPages", NoDataBehavior::NoPages}};
const Named<Orientation> kOrientations[] = {{"portrait", Orientation::Portrait}, {"landscape", Orientation::Landscape}};
const Named<QPageSize::PageSizeId> kPapers[] = {
    {"A3", QPageSize::A3}, {"A4", QPageSize::A4}, {"A5", QPageSize::A5}, {"Letter", QPageSize::Letter}, {"Legal", QPageSize::Legal}};

QString at(const QString& path, const QString& key) { return path.isEmpty() ? key : path + u'.' + key; }

}  // namespace

ReportLoader::ReportLoader(QString source, QString baseDir) : source_(std::move(source)), baseDir_(std::move(baseDir)) {}

void ReportLoader::LoadFile(TppReport& report, const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) throw ReportError(QStringLiteral("Layout '%1' cannot be read: %2").arg(path, file.errorString()));
  LoadJson(report, file.readAll(), path, QFileInfo(path).absolutePath());
}

void ReportLoader::LoadJson(TppReport& report, const QByteArray& json, const QString& sourceName, const QString& baseDir) {
  ReportLoader loader(sourceName, baseDir);
  QJsonParseError error;
  const QJsonDocument doc = QJsonDocument::fromJson(json, &error);
  if (error.error != QJsonParseError::NoError)
    throw ReportError(QStringLiteral("Layout '%1': not valid JSON at offset %2: %3").arg(sourceName).arg(error.offset).arg(error.errorString()));
  if (!doc.isObject()) loader.fail(QString(), QStringLiteral("the layout must be a JSON object"));
  bool empty = report.Groups().empty();
  for (BandKind k : {BandKind::Title, BandKind::PageHeader, BandKind::Detail, BandKind::Summary, BandKind::PageFooter})
    empty = empty && !report.Band(k);
  if (report.Owner() || !empty)
    loader.fail(QString(), QStringLiteral("%1 already has a layout").arg(report.Describe()));
  loader.loadReport(report, doc.object(), QString(), true);
  for (const auto& resolve : loader.pending_) resolve();
}

void ReportLoader::fail(const QString& path, const QString& message) const {
  throw ReportError(QStringLiteral("Layout '%1'%2: %3").arg(source_, path.isEmpty() ? QString() : QStringLiteral(" at %1").arg(path), message));
}

void ReportLoader::checkKeys(const QJsonObject& o, const QString& path, std::initializer_list<const char*> allowed) const {
  for (auto it = o.begin(); it != o.end(); ++it) {
    bool known = false;
    for (const char* k : allowed) known = known || it.key() == QLatin1String(k);
    if (!known) {
      QStringList names;
      for (const char* k : allowed) names << QLatin1String(k);
      fail(path, QStringLiteral("unknown key '%1' (expected one of: %2)").arg(it.key(), names.join(QStringLiteral(", "))));
    }
  }
}

QString ReportLoader::text(const QJsonObject& o, const char* key, const QString& path, const QString& fallback) const {
  const QJsonValue v = o.value(QLatin1String(key));
  if (v.isUndefined()) return fallback;
  if (!v.isString()) fail(at(path, QLatin1String(key)), QStringLiteral("must be a string"));
  return v.toString();
}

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

QJsonObject ReportLoader::object(const QJsonObject& o, const char* key, const QString& path) const {
  const QJsonValue v = o.value(QLatin1String(key));
  if (v.isUndefined()) return {};
  if (!v.isObject()) fail(at(path, QLatin1String(key)), QStringLiteral("must be an object"));
  return v.toObject();
}

void ReportLoader::claimName(const QString& name, const QString& path) {
  if (name.isEmpty()) fail(path, QStringLiteral("a name is required"));
  if (names_.contains(name.toLower())) fail(path, QStringLiteral("the name '%1' is used twice").arg(name));
  names_.insert(name.toLower());
}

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
  if (!(f.size > 0 && f.size <= 500)) fail(at(path, QStringLiteral("size")), QStringLiteral("must be between 0 and 500 points"));
  f.bold = flag(o, "bold", path, false);
  f.italic = flag(o, "italic", path, false);
  f.underline = flag(o, "underline", path, false);
  return f;
}

void ReportLoader::loadReport(TppReport& report, const QJsonObject& o, const QString& path, bool top) {
  if (top) {
    checkKeys(o, path, {"name", "documentName", "page", "device", "outputFile", "pngDpi", "noData", "formats", "beforePrint",
                        "pipelines", "pipeline", "fonts", "bands", "groups"});
  } else {
    checkKeys(o, path, {"name", "beforePrint", "pipeline", "bands", "groups"});
  }
  if (o.contains(QLatin1String("name"))) {
    report.Name = text(o, "name", path);
    claimName(report.Name, at(path, QStringLiteral("name")));
  }
  report.BeforePrint = text(o, "beforePrint", path);

  if (top) {
    report.DocumentName = text(o, "documentName", path, report.DocumentName);
    report.OutputFileName = text(o, "outputFile", path);
    report.PngDpi = number(o, "pngDpi", path, report.PngDpi);
    if (o.contains(QLatin1String("device"))) {
      const QString d = text(o, "device", path);
      auto v = lookup(kDevices, d);
      if (!v) fail(at(path, QStringLiteral("device")), QStringLiteral("'%1' is not one of %2").arg(d, choices(kDevices)));
      report.Device = *v;
    }
    if (o.contains(QLatin1String("noData"))) {
      const QString d = text(o, "noData", path);
      auto v = lookup(kNoData, d);
      if (!v) fail(at(path, QStringLiteral("noData")), QStringLiteral("'%1' is not one of %2").arg(d, choices(kNoData)));
      report.NoData = *v;
    }
    if (o.contains(QLatin1String("page"))) loadPage(report, object(o, "page", path), at(path, QStringLiteral("page")));
    if (o.contains(QLatin1String("formats"))) {
      const QString p = at(path, QStringLiteral("formats"));
      const QJsonObject f = object(o, "formats", path);
      checkKeys(f, p, {"decimalSeparator", "thousandSeparator", "dateSeparator", "timeSeparator", "shortDate", "longTime"});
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
    for (auto it = fonts.begin(); it != fonts.end(); ++it) fonts_.insert(it.key(), it.value());
    for (auto it = fonts.begin(); it != fonts.end(); ++it) font(it.value(), QStringLiteral("fonts.%1").arg(it.key()));
    const QJsonValue pipelines = o.value(QLatin1String("pipelines"));
    if (!pipelines.isUndefined() && !pipelines.isArray()) fail(at(path, QStringLiteral("pipelines")), QStringLiteral("must be an array of names"));
    const QJsonArray list = pipelines.toArray();
    for (qsizetype i = 0; i < list.size(); ++i) {
      const QString p = QStringLiteral("pipelines[%1]").arg(i);
      if (!list[i].isString()) fail(p, QStringLiteral("must be a name"));
      claimName(list[i].toString(), p);
      report.AddPipeline(list[i].toString());
    }
  }
  if (o.contains(QLatin1String("pipeline"))) {
    const QString name = text(o, "pipeline", path);
    report.Pipeline = report.FindPipeline(name);
    if (!report.Pipeline) fail(at(path, QStringLiteral("pipeline")), QStringLiteral("no pipeline named '%1' in \"pipelines\"").arg(name));
  }

  // Groups first, so that sums in any band may name them.
  const QJsonValue groups = o.value(QLatin1String("groups"));
  if (!groups.isUndefined() && !groups.isArray()) fail(at(path, QStringLiteral("groups")), QStringLiteral("must be an array"));
  const QJsonArray groupList = groups.toArray();
  for (qsizetype i = 0; i < groupList.size(); ++i) {
    const QString p = at(path, QStringLiteral("groups[%1]").arg(i));
    if (!groupList[i].isObject()) fail(p, QStringLiteral("must be an object"));
    const QJsonObject g = groupList[i].toObject();
    checkKeys(g, p, {"name", "breakField", "keepTogether", "header", "footer"});
    const QString name = text(g, "name", p);
    claimName(name, at(p, QStringLiteral("name")));
    TppGroup& group = report.AddGroup(name);
    group.BreakField = text(g, "breakField", p);
    if (group.BreakField.isEmpty()) fail(at(p, QStringLiteral("breakField")), QStringLiteral("a group needs the field it breaks on"));
    group.KeepTogether = flag(g, "keepTogether", p, false);
    if (g.contains(QLatin1String("header"))) loadBand(group.Header(), object(g, "header", p), at(p, QStringLiteral("header")), false);
    if (g.contains(QLatin1String("footer"))) loadBand(group.Footer(), object(g, "footer", p), at(p, QStringLiteral("footer")), false);
  }

  const QJsonValue bands = o.value(QLatin1String("bands"));
  if (!bands.isUndefined() && !bands.isArray()) fail(at(path, QStringLiteral("bands")), QStringLiteral("must be an array"));
  const QJsonArray bandList = bands.toArray();
  for (qsizetype i = 0; i < bandList.size(); ++i) {
    const QString p = at(path, QStringLiteral("bands[%1]").arg(i));
    if (!bandList[i].isObject()) fail(p, QStringLiteral("must be an object"));
    const QJsonObject b = bandList[i].toObject();
    const QString kindName = text(b, "kind", p);
    auto kind = lookup(kBandKinds, kindName);
    if (!kind) fail(at(p, QStringLiteral("kind")), QStringLiteral("'%1' is not one of %2").arg(kindName, choices(kBandKinds)));
    if (report.Band(*kind)) fail(p, QStringLiteral("a second %1 band").arg(kindName));
    const QString name = text(b, "name", p);
    TppBand& band = report.AddBand(*kind, name);
    loadBand(band, b, p, true);
  }
}

void ReportLoader::loadPage(TppReport& report, const QJsonObject& o, const QString& path) {
  checkKeys(o, path, {"paper", "size", "orientation", "margins"});
  PageSetup& page = report.PageSettings;
  if (o.contains(QLatin1String("paper"))) {
    const QString name = text(o, "paper", path);
    auto id = lookup(kPapers, name);
    if (!id) fail(at(path, QStringLiteral("paper")), QStringLiteral("'%1' is not one of %2 (or give \"size\")").arg(name, choices(kPapers)));
    const QSizeF mm = QPageSize(*id).size(QPageSize::Millimeter);
    page.paperName = name;
    page.paperWidth = mm.width();
    page.paperHeight = mm.height();
  }
  if (o.contains(QLatin1String("size"))) {
    const QJsonArray a = o.value(QLatin1String("size")).toArray();
    if (a.size() != 2 || !a[0].isDouble() || !a[1].isDouble() || a[0].toDouble() <= 0 || a[1].toDouble() <= 0)
      fail(at(path, QStringLiteral("size")), QStringLiteral("must be [width, height] in mm, paper held upright"));
    page.paperName = QStringLiteral("Custom");
    page.paperWidth = a[0].toDouble();
    page.paperHeight = a[1].toDouble();
  }
  if (o.contains(QLatin1String("orientation"))) {
    const QString name = text(o, "orientation", path);
    auto v = lookup(kOrientations, name);
    if (!v) fail(at(path, QStringLiteral("orientation")), QStringLiteral("'%1' is not one of %2").arg(name, choices(kOrientations)));
    page.orientation = *v;
  }
  const QJsonValue margins = o.value(QLatin1String("margins"));
  if (margins.isDouble()) {
    page.marginLeft = page.marginTop = page.marginRight = page.marginBottom = margins.toDouble();
  } else if (!margins.isUndefined()) {
    const QJsonArray a = margins.toArray();
    bool ok = a.size() == 4;
    for (const auto& v : a) ok = ok && v.isDouble() && v.toDouble() >= 0;
    if (!ok) fail(at(path, QStringLiteral("margins")), QStringLiteral("must be a number or [left, top, right, bottom] in mm"));
    page.marginLeft = a[0].toDouble();
    page.marginTop = a[1].toDouble();
    page.marginRight = a[2].toDouble();
    page.marginBottom = a[3].toDouble();
  }
  if (page.PrintableWidth() <= 0 || page.PrintableHeight() <= 0) fail(path, QStringLiteral("the margins leave no room on the page"));
}

void ReportLoader::loadBand(TppBand& band, const QJsonObject& o, const QString& path, bool withKind) {
  if (withKind) checkKeys(o, path, {"kind", "name", "height", "grows", "visible", "beforePrint", "items"});
  else checkKeys(o, path, {"name", "height", "grows", "visible", "beforePrint", "items"});
  if (o.contains(QLatin1String("name")) || withKind) band.Name = text(o, "name", path, band.Name);
  claimName(band.Name, at(path, QStringLiteral("name")));
  band.Height = number(o, "height", path, 0);
  if (band.Height < 0) fail(at(path, QStringLiteral("height")), QStringLiteral("must not be negative"));
  band.CanGrow = flag(o, "grows", path, true);
  band.Visible = flag(o, "visible", path, true);
  band.BeforePrint = text(o, "beforePrint", path);
  const QJsonValue items = o.value(QLatin1String("items"));
  if (!items.isUndefined() && !items.isArray()) fail(at(path, QStringLiteral("items")), QStringLiteral("must be an array"));
  const QJsonArray list = items.toArray();
  for (qsizetype i = 0; i < list.size(); ++i) {
    const QString p = at(path, QStringLiteral("items[%1]").arg(i));
    if (!list[i].isObject()) fail(p, QStringLiteral("must be an object"));
    loadItem(band, list[i].toObject(), p);
  }
}

void ReportLoader::loadText(TppText& item, const QJsonObject& o, const QString& path) const {
  item.Font = font(o.value(QLatin1String("font")), at(path, QStringLiteral("font")));
  if (o.contains(QLatin1String("align"))) {
    const QString a = text(o, "align", path);
    auto v = lookup(kAligns, a);
    if (!v) fail(at(path, QStringLiteral("align")), QStringLiteral("'%1' is not one of %2").arg(a, choices(kAligns)));
    item.Alignment = *v;
  }
  auto colour = [&](const char* key, QColor fallback) {
    const QString s = text(o, key, path);
    if (s.isEmpty()) return fallback;
    QColor c(s);
    if (!c.isValid()) fail(at(path, QLatin1String(key)), QStringLiteral("'%1' is not a colour (\"#RRGGBB\")").arg(s));
    return c;
  };
  item.TextColor = colour("textColor", item.TextColor);
  item.Color = colour("color", item.Color);
  item.Transparent = flag(o, "transparent", path, !o.contains(QLatin1String("color")));
  item.WordWrap = flag(o, "wordWrap", path, false);
  item.AutoSize = flag(o, "autoSize", path, false);
}

void ReportLoader::loadItem(TppBand& band, const QJsonObject& o, const QString& path) {
  const QString type = text(o, "type", path);
  const QString name = text(o, "name", path);
  const QString where = name.isEmpty() ? path : QStringLiteral("%1 (%2)").arg(path, name);
  claimName(name, where);

  static const char* const kCommon[] = {"type", "name", "box", "visible", "shiftRelativeTo", "stretchWithParent"};
  static const char* const kText[] = {"font", "align", "textColor", "transparent", "color", "wordWrap", "autoSize"};
  auto allow = [&](std::initializer_list<const char*> own, bool textKeys) {
    for (auto it = o.begin(); it != o.end(); ++it) {
      const QString k = it.key();
      bool known = false;
      for (const char* c : kCommon) known = known || k == QLatin1String(c);
      if (textKeys)
        for (const char* c : kText) known = known || k == QLatin1String(c);
      for (const char* c : own) known = known || k == QLatin1String(c);
      if (!known) fail(where, QStringLiteral("unknown key '%1' for a %2").arg(k, type));
    }
  };
  auto pipelineOf = [&]() -> TppDBPipeline* {
    if (!o.contains(QLatin1String("pipeline"))) return nullptr;
    const QString p = text(o, "pipeline", where);
    TppDBPipeline* pipe = band.Report().FindPipeline(p);
    if (!pipe) fail(at(where, QStringLiteral("pipeline")), QStringLiteral("no pipeline named '%1'").arg(p));
    return pipe;
  };
  auto field = [&]() {
    const QString f = text(o, "field", where);
    if (f.isEmpty()) fail(where, QStringLiteral("a %1 needs a \"field\"").arg(type));
    return f;
  };
  auto wrapOf = [&]() {
    const QString w = text(o, "wrap", where, QStringLiteral("words"));
    auto v = lookup(kWraps, w);
    if (!v) fail(at(where, QStringLiteral("wrap")), QStringLiteral("'%1' is not one of %2").arg(w, choices(kWraps)));
    return *v;
  };

  TppPrintable* item = nullptr;
  if (type == QLatin1String("label")) {
    allow({"text"}, true);
    auto& i = band.Add<TppLabel>(name);
    loadText(i, o, where);
    i.Caption = text(o, "text", where);
    item = &i;
  } else if (type == QLatin1String("dbText")) {
    allow({"pipeline", "field", "format"}, true);
    auto& i = band.Add<TppDBText>(name);
    loadText(i, o, where);
    i.DataPipeline = pipelineOf();
    i.DataField = field();
    i.DisplayFormat = text(o, "format", where);
    item = &i;
  } else if (type == QLatin1String("memo")) {
    allow({"text", "wrap", "stretch"}, true);
    auto& i = band.Add<TppMemo>(name);
    loadText(i, o, where);
    i.Lines = text(o, "text", where);
    i.Wrap = wrapOf();
    i.Stretch = flag(o, "stretch", where, true);
    item = &i;
  } else if (type == QLatin1String("dbMemo")) {
    allow({"pipeline", "field", "wrap", "stretch"}, true);
    auto& i = band.Add<TppDBMemo>(name);
    loadText(i, o, where);
    i.DataPipeline = pipelineOf();
    i.DataField = field();
    i.Wrap = wrapOf();
    i.Stretch = flag(o, "stretch", where, true);
    item = &i;
  } else if (type == QLatin1String("dbCalc")) {
    allow({"pipeline", "field", "calc", "reset", "format"}, true);
    auto& i = band.Add<TppDBCalc>(name);
    loadText(i, o, where);
    i.DataPipeline = pipelineOf();
    i.DataField = field();
    i.DisplayFormat = text(o, "format", where);
    const QString calc = text(o, "calc", where, QStringLiteral("sum"));
    auto c = lookup(kCalcs, calc);
    if (!c) fail(at(where, QStringLiteral("calc")), QStringLiteral("'%1' is not one of %2").arg(calc, choices(kCalcs)));
    i.Calc = *c;
    const QString reset = text(o, "reset", where, QStringLiteral("report"));
    if (reset != QLatin1String("report")) {
      TppReport& owner = band.Report();
      const QString p = at(where, QStringLiteral("reset"));
      pending_.push_back([this, &i, &owner, reset, p] {
        for (const auto& g : owner.Groups())
          if (g->Name.compare(reset, Qt::CaseInsensitive) == 0) {
            i.ResetGroup = g.get();
            return;
          }
        fail(p, QStringLiteral("no group named '%1' in this report (or \"report\")").arg(reset));
      });
    }
    item = &i;
  } else if (type == QLatin1String("systemVariable")) {
    allow({"variable", "format"}, true);
    auto& i = band.Add<TppSystemVariable>(name);
    loadText(i, o, where);
    const QString v = text(o, "variable", where, QStringLiteral("printDateTime"));
    auto kind = lookup(kVariables, v);
    if (!kind) fail(at(where, QStringLiteral("variable")), QStringLiteral("'%1' is not one of %2").arg(v, choices(kVariables)));
    i.VarType = *kind;
    i.DisplayFormat = text(o, "format", where);
    item = &i;
  } else if (type == QLatin1String("shape")) {
    allow({"fill", "border", "borderWidth"}, false);
    auto& i = band.Add<TppShape>(name);
    auto colour = [&](const char* key, QColor fallback) {
      const QString s = text(o, key, where);
      if (s.isEmpty()) return fallback;
      if (s == QLatin1String("none")) return QColor(Qt::transparent);
      QColor c(s);
      if (!c.isValid()) fail(at(where, QLatin1String(key)), QStringLiteral("'%1' is not a colour (\"#RRGGBB\" or \"none\")").arg(s));
      return c;
    };
    i.Brush = colour("fill", i.Brush);
    i.Pen = colour("border", i.Pen);
    i.PenWidth = number(o, "borderWidth", where, i.PenWidth);
    item = &i;
  } else if (type == QLatin1String("line")) {
    allow({"position", "weight", "color"}, false);
    auto& i = band.Add<TppLine>(name);
    const QString pos = text(o, "position", where, QStringLiteral("top"));
    auto v = lookup(kPositions, pos);
    if (!v) fail(at(where, QStringLiteral("position")), QStringLiteral("'%1' is not one of %2").arg(pos, choices(kPositions)));
    i.Position = *v;
    i.Weight = number(o, "weight", where, i.Weight);
    const QString c = text(o, "color", where);
    if (!c.isEmpty()) {
      i.Color = QColor(c);
      if (!i.Color.isValid()) fail(at(where, QStringLiteral("color")), QStringLiteral("'%1' is not a colour").arg(c));
    }
    item = &i;
  } else if (type == QLatin1String("image")) {
    allow({"center", "stretch", "keepAspect", "file"}, false);
    auto& i = band.Add<TppImage>(name);
    i.Center = flag(o, "center", where, true);
    i.Stretch = flag(o, "stretch", where, true);
    i.MaintainAspectRatio = flag(o, "keepAspect", where, true);
    const QString file = text(o, "file", where);
    if (!file.isEmpty()) {
      const QString full = file.startsWith(u':') || QDir::isAbsolutePath(file) || baseDir_.isEmpty() ? file : QDir(baseDir_).filePath(file);
      QImage picture(full);
      if (picture.isNull()) fail(at(where, QStringLiteral("file")), QStringLiteral("'%1' is not a readable image").arg(file));
      i.SetPicture(picture);
    }
    item = &i;
  } else if (type == QLatin1String("subReport")) {
    allow({"keepTogether", "report"}, false);
    auto& i = band.Add<TppSubReport>(name);
    i.KeepTogether = flag(o, "keepTogether", where, true);
    loadReport(i.Report(), object(o, "report", where), at(where, QStringLiteral("report")), false);
    item = &i;
  } else {
    fail(where, QStringLiteral("unknown item type '%1' (expected label, dbText, memo, dbMemo, dbCalc, systemVariable, shape, line, image or subReport)").arg(type));
  }

  item->Visible = flag(o, "visible", where, true);
  item->StretchWithParent = flag(o, "stretchWithParent", where, false);
  const QJsonValue box = o.value(QLatin1String("box"));
  const QJsonArray a = box.toArray();
  bool ok = a.size() == 4;
  for (const auto& v : a) ok = ok && v.isDouble();
  if (!ok) fail(at(where, QStringLiteral("box")), QStringLiteral("must be [left, top, width, height] in mm"));
  if (a[2].toDouble() < 0 || a[3].toDouble() < 0) fail(at(where, QStringLiteral("box")), QStringLiteral("width and height must not be negative"));
  item->SetBounds(a[0].toDouble(), a[1].toDouble(), a[2].toDouble(), a[3].toDouble());
  if (o.contains(QLatin1String("shiftRelativeTo"))) {
    const QString above = text(o, "shiftRelativeTo", where);
    TppPrintable* target = band.FindItem(above);
    if (!target || target == item)
      fail(at(where, QStringLiteral("shiftRelativeTo")), QStringLiteral("'%1' is not an item declared before it in the same band").arg(above));
    item->ShiftRelativeTo = target;
  }
}

}  // namespace r01::report
