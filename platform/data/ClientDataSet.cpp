/*
 * Loads a provider's whole result into the base data set and sorts it by the named index fields.
 */
#include "platform/data/ClientDataSet.h"

#include "platform/data/DataError.h"
#include "platform/data/DataSetProvider.h"

namespace r01::data {

std::vector<int> ClientDataSet::resolveIndex(const QString& names) {
  std::vector<int> cols;
  for (const QString& part : names.split(u';', Qt::SkipEmptyParts)) {
    const QString n = part.trimmed();
    if (n.isEmpty()) continue;
    Field* f = FindField(n);
    if (!f)
      throw UsageError(QStringLiteral("%1: index field '%2' not found")
                           .arg(Name.isEmpty() ? QStringLiteral("ClientDataSet") : Name, n));
    cols.push_back(f->Index());
  }
  return cols;
}

void ClientDataSet::SetIndexFieldNames(const QString& names) {
  // Names are resolved before the setting is stored, so an unknown field throws with the old order
  // and setting intact.
  if (Active()) SortBy(resolveIndex(names));
  indexFieldNames_ = names;
}

void ClientDataSet::Open() {
  if (!provider_)
    throw UsageError(
        QStringLiteral("%1: missing data provider").arg(Name.isEmpty() ? QStringLiteral("ClientDataSet") : Name));
  RowData data = provider_->Fetch();
  // OpenWith sorts by the remembered columns, which are positions in the previous result and may
  // not exist in this one.
  SortBy({});
  OpenWith(std::move(data));
  try {
    SortBy(resolveIndex(indexFieldNames_));
  } catch (...) {
    Close();
    throw;
  }
  // Sorting kept the cursor on the first record fetched, wherever that now stands.
  First();
}

}  // namespace r01::data
