#pragma once
// A pipeline hands a data source's row set to a report: the engine walks it
// (First/Next/Eof) and the data-aware items read the current row's fields
// by name. Field lookups are resolved once per opening of the row set.

#include "platform/report/TppComponent.h"

#include <QHash>
#include <QString>

#include <utility>

namespace r01::data {
class DataSet;
class DataSource;
class Value;
}  // namespace r01::data

namespace r01::report {

class TppPrintable;

/// A report's view of one data source.
class TppDBPipeline : public TppComponent {
 public:
  /// A pipeline with a name and no data source yet.
  explicit TppDBPipeline(QString name);

  /// The class name, for messages.

  QString TypeName() const override { return QStringLiteral("TppDBPipeline"); }

  /// Binds the data source the rows come from (nullptr unbinds).
  void SetDataSource(data::DataSource* source);
  /// The bound data source, or nullptr.
  data::DataSource* DataSource() const { return source_; }
  /// The row set behind the data source; throws ReportError when unbound.
  data::DataSet& DataSet() const;

  /// Opens the row set when it is closed and resolves field names afresh.
  void Open();
  /// True when the row set holds no rows.
  bool IsEmpty() const;
  /// Moves to the first row.
  void First();
  /// Moves to the next row (Eof after the last).
  void Next();
  /// True after moving past the last row.
  bool Eof() const;
  /// The current row's position from 1 (0 when empty).
  int Position() const;
  /// Moves to a position returned by Position().
  void MoveTo(int position);

  /// The current row's value of a field; throws ReportError naming the
  /// pipeline and the field when the row set has no such field.
  const data::Value& Value(const QString& field);
  /// True when the field holds date-times.
  bool IsDateField(const QString& field);
  /// True when the field holds numbers (integers, floating, decimals).
  bool IsNumericField(const QString& field);

  /// The pipeline an item reads: chosen, else the main pipeline of the
  /// item's report; throws ReportError naming the item when there is none.
  static TppDBPipeline& For(const TppPrintable& item, TppDBPipeline* chosen);

 private:
  int column(const QString& field);

  data::DataSource* source_ = nullptr;
  const data::DataSet* resolvedFor_ = nullptr;
  unsigned long long resolvedGeneration_ = 0;
  QHash<QString, int> columns_;  // field name to column
  static constexpr qsizetype kMaxNamesByData = 1024;
  QHash<const QChar*, std::pair<QString, int>> byName_;  // by the text data of name strings seen (kept alive here)
};

}  // namespace r01::report
