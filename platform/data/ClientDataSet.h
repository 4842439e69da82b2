#pragma once
// The in-memory row set the windows and the report read: on Open it takes
// its provider's whole result, then serves it sorted by IndexFieldNames
// ("A;B;C": stable, several keys, nulls first, numbers by value whatever
// their storage). Everything else (navigation, bookmarks, in-memory edits,
// notifications) is DataSet's.

#include "platform/data/DataSet.h"

namespace r01::data {

class DataSetProvider;

/// Client-side row set fed by a DataSetProvider.
class ClientDataSet : public DataSet {
 public:
  /// Sets the provider the rows come from.
  void SetProvider(DataSetProvider* p) { provider_ = p; }
  /// The provider, or nullptr.
  DataSetProvider* GetProvider() const { return provider_; }

  /// The sort fields, ';'-separated, as set.
  const QString& IndexFieldNames() const { return indexFieldNames_; }
  /// Sets the sort fields; an open row set re-sorts at once. Throws
  /// UsageError naming an unknown field (the setting is then left as it was).
  void SetIndexFieldNames(const QString& names);

  /// Fetches the provider's whole result and sorts it; throws UsageError
  /// without a provider or for an unknown index field.
  void Open() override;

 private:
  std::vector<int> resolveIndex(const QString& names);
  DataSetProvider* provider_ = nullptr;
  QString indexFieldNames_;
};

}  // namespace r01::data
