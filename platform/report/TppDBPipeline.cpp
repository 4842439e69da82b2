/*
 * Gives report items access to the current row of a bound data source. Row movement is passed
 * straight to the data set, while field reads first turn a name into a column index through two
 * caches. Both caches belong to one opening of one data set and are emptied when either changes.
 */
#include "platform/report/TppDBPipeline.h"

#include "platform/data/DataSource.h"
#include "platform/report/ReportError.h"
#include "platform/report/TppBand.h"
#include "platform/report/TppPrintable.h"
#include "platform/report/TppReport.h"

namespace r01::report {

TppDBPipeline::TppDBPipeline(QString name) : TppComponent(std::move(name)) {}

void TppDBPipeline::SetDataSource(data::DataSource* source) {
  source_ = source;
  columns_.clear();
  byName_.clear();
  resolvedFor_ = nullptr;
}

data::DataSet& TppDBPipeline::DataSet() const {
  if (!source_) throw ReportError(QStringLiteral("%1: no data source is bound").arg(Describe()));
  data::DataSet* ds = source_->GetDataSet();
  if (!ds) throw ReportError(QStringLiteral("%1: data source %2 has no data set").arg(Describe(), source_->Name));
  return *ds;
}

void TppDBPipeline::Open() {
  data::DataSet& ds = DataSet();
  if (!ds.Active()) ds.Open();
  columns_.clear();
  byName_.clear();
  resolvedFor_ = &ds;
  // Read after ds.Open(), so the emptied caches are tied to the opening now in use.
  resolvedGeneration_ = ds.GetBookmark().generation;
}

bool TppDBPipeline::IsEmpty() const { return DataSet().IsEmpty(); }
void TppDBPipeline::First() { DataSet().First(); }
void TppDBPipeline::Next() { DataSet().Next(); }
bool TppDBPipeline::Eof() const { return DataSet().Eof(); }
int TppDBPipeline::Position() const { return DataSet().RecNo(); }
void TppDBPipeline::MoveTo(int position) {
  // Position() gives 0 for an empty row set, so restoring that position leaves the cursor alone.
  if (position > 0) DataSet().SetRecNo(position);
}

int TppDBPipeline::column(const QString& field) {
  data::DataSet& ds = DataSet();
  if (!ds.Active())
    throw ReportError(QStringLiteral("%1: the row set is closed (reading field '%2')").arg(Describe(), field));
  // A reopened row set may have other columns: resolve names again.
  const auto generation = ds.GetBookmark().generation;
  if (resolvedFor_ != &ds || generation != resolvedGeneration_) {
    columns_.clear();
    byName_.clear();
    resolvedFor_ = &ds;
    resolvedGeneration_ = generation;
  }
  // Items pass their own field name string every time: the same text
  // data, found without hashing (the copies kept here keep it alive).
  auto known = byName_.constFind(field.constData());
  // The key is only the address of the characters, so the length is compared too: strings of
  // different length can start at the same address.
  if (known != byName_.constEnd() && known->first.size() == field.size()) return known->second;
  auto it = columns_.constFind(field);
  int col;
  if (it != columns_.constEnd()) {
    col = it.value();
  } else {
    data::Field* f = ds.FindField(field);
    if (!f)
      throw ReportError(QStringLiteral("%1: field '%2' not found in %3")
                            .arg(Describe(), field, ds.Name.isEmpty() ? QStringLiteral("its row set") : ds.Name));
    col = f->Index();
    columns_.insert(field, col);
  }
  // Once the limit is reached, new strings are no longer added here and are found by their text in
  // columns_ instead.
  if (byName_.size() < kMaxNamesByData) byName_.insert(field.constData(), {field, col});
  return col;
}

const data::Value& TppDBPipeline::Value(const QString& field) {
  // column() must run before Fields(): it throws on a closed row set and replaces an index left
  // from an earlier opening.
  const int col = column(field);
  return DataSet().Fields(col).AsValue();
}

bool TppDBPipeline::IsDateField(const QString& field) {
  const int col = column(field);
  return data::isDateTimeType(DataSet().Fields(col).GetDataType());
}

bool TppDBPipeline::IsNumericField(const QString& field) {
  const int col = column(field);
  return data::isNumericType(DataSet().Fields(col).GetDataType());
}

TppDBPipeline& TppDBPipeline::For(const TppPrintable& item, TppDBPipeline* chosen) {
  // An item's own pipeline wins; the report's main one is consulted only when none was chosen.
  if (chosen) return *chosen;
  if (TppDBPipeline* p = item.Band().Report().Pipeline) return *p;
  throw ReportError(QStringLiteral("%1: no pipeline to read from").arg(item.Where()));
}

}  // namespace r01::report
