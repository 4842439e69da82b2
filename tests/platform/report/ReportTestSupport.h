#pragma once
// Small fixtures for the report tests: rows served through a pipeline, a
// square test page, reports of two and of numbered pages, and the texts a
// generated report drew.

#include "platform/data/DataSource.h"
#include "platform/data/Value.h"
#include "platform/report/PageCache.h"
#include "platform/report/ReportError.h"
#include "platform/report/TppDBText_p.h"
#include "platform/report/TppLabel.h"
#include "platform/report/TppReport.h"
#include "platform/report/TppShape_p.h"
#include "tests/platform/report/MemoryDataSet.h"

#include <QString>

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

namespace r01::report::test {

inline data::Value I(qint64 v) { return data::Value::integer(v); }
inline data::Value T(const char* v) { return data::Value::text(QString::fromUtf8(v)); }

// Rows served to a pipeline through a data source.
struct BoundRows {
  BoundRows(TppDBPipeline& pipeline, const std::vector<QString>& names,
            const std::vector<std::vector<data::Value>>& rows)
      : dataSet(names, rows) {
    dataSet.Name = pipeline.Name + QStringLiteral("Rows");
    source.SetDataSet(&dataSet);
    pipeline.SetDataSource(&source);
  }
  // Rows whose columns carry types (names alone leave them unknown).
  BoundRows(TppDBPipeline& pipeline, const std::vector<std::pair<QString, data::DataType>>& columns,
            const std::vector<std::vector<data::Value>>& rows)
      : dataSet(Typed(columns, rows)) {
    dataSet.Name = pipeline.Name + QStringLiteral("Rows");
    source.SetDataSet(&dataSet);
    pipeline.SetDataSource(&source);
  }
  static data::RowData Typed(const std::vector<std::pair<QString, data::DataType>>& columns,
                             const std::vector<std::vector<data::Value>>& rows) {
    data::RowData out;
    for (const auto& [name, type] : columns) {
      out.names.push_back(name);
      out.types.push_back({type});
    }
    out.cells = data::RowStore(static_cast<int>(columns.size()));
    for (const auto& row : rows) std::copy(row.begin(), row.end(), out.cells.AppendRow());
    return out;
  }
  MemoryDataSet dataSet;
  data::DataSource source;
};

// A 100 by 100 mm page with 10 mm margins: 80 mm of printable height.
inline void SquarePage(TppReport& r) {
  r.PageSettings.paperWidth = 100;
  r.PageSettings.paperHeight = 100;
  r.PageSettings.marginLeft = r.PageSettings.marginTop = r.PageSettings.marginRight = r.PageSettings.marginBottom = 10;
}

// One drawn line of text.
struct DrawnText {
  int page;        // from 1
  QString source;  // the item that drew it
  QString text;
  double left, baseline, right, top;  // mm on the page
  FontStyle font;                     // the font it was drawn in
};

// Every text drawn, in page and painting order; only those of item source when given.
inline std::vector<DrawnText> Texts(const TppReport& r, const QString& source = QString()) {
  std::vector<DrawnText> out;
  const PageCache& cache = r.Pages();
  for (int p = 0; p < cache.PageCount(); ++p)
    for (const DrawCommand& c : cache.Commands(p))
      if (c.kind == DrawKind::Text && (source.isEmpty() || cache.Source(c) == source))
        out.push_back({p + 1, cache.Source(c), cache.Text(c), c.x1, c.y1, c.x2, c.y2, cache.Font(c.font)});
  return out;
}

// The strings of Texts(r, source).
inline std::vector<QString> Strings(const TppReport& r, const QString& source) {
  std::vector<QString> out;
  for (const auto& t : Texts(r, source)) out.push_back(t.text);
  return out;
}

// The pages (from 1) the texts of an item landed on.
inline std::vector<int> PagesOf(const TppReport& r, const QString& source) {
  std::vector<int> out;
  for (const auto& t : Texts(r, source)) out.push_back(t.page);
  return out;
}

// Commands of a kind drawn by an item, with their page (from 1).
inline std::vector<std::pair<int, DrawCommand>> Commands(const TppReport& r, const QString& source, DrawKind kind) {
  std::vector<std::pair<int, DrawCommand>> out;
  const PageCache& cache = r.Pages();
  for (int p = 0; p < cache.PageCount(); ++p)
    for (const DrawCommand& c : cache.Commands(p))
      if (c.kind == kind && cache.Source(c) == source) out.emplace_back(p + 1, c);
  return out;
}

// A square-page report of rows numbered 1..count in a column N, one 20 mm
// detail band each: four rows a page.
struct NumberedRows {
  explicit NumberedRows(int count) {
    SquarePage(report);
    auto& pipe = report.AddPipeline("plRows");
    report.Pipeline = &pipe;
    std::vector<std::vector<data::Value>> rows;
    for (int i = 1; i <= count; ++i) rows.push_back({I(i)});
    bound = std::make_unique<BoundRows>(pipe, std::vector<QString>{"N"}, rows);
    TppBand& detail = report.AddBand(BandKind::Detail, "bndDetail");
    detail.Height = 20;
    auto& n = detail.Add<TppDBText>("txtN");
    n.SetBounds(0, 0, 20, 5);
    n.DataField = "N";
  }
  TppReport report;
  std::unique_ptr<BoundRows> bound;
};

// Two pages: a grey square and a title in the header, one row per page.
struct TwoPages {
  TwoPages() {
    SquarePage(report);
    report.DocumentName = "Device test";
    TppDBPipeline& p = report.AddPipeline("plRows");
    report.Pipeline = &p;
    TppBand& header = report.AddBand(BandKind::PageHeader, "bndHeader");
    header.Height = 20;
    auto& grey = header.Add<TppShape>("shpGrey");
    grey.SetBounds(0, 0, 20, 20);
    grey.Brush = QColor(238, 238, 238);
    grey.Pen = Qt::transparent;
    auto& title = header.Add<TppLabel>("lblTitle");
    title.SetBounds(30, 0, 50, 6);
    title.Caption = "Monitoramento Diário";
    TppBand& detail = report.AddBand(BandKind::Detail, "bndDetail");
    detail.Height = 50;
    auto& text = detail.Add<TppDBText>("txtName");
    text.SetBounds(0, 0, 60, 6);
    text.DataField = "NAME";
  }
  TppReport report;
  r01::data::RowData rows() const {
    MemoryDataSet ds({"NAME"}, {{T("Pecuarista Um")}, {T("Fazenda Dois")}});
    ds.Open();
    return ds.ReleaseData();
  }
};

}  // namespace r01::report::test
