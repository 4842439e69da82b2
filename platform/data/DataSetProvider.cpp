/*
 * Fetches a source's rows, testing Active before Open because ReleaseData closes the set and would
 * empty one already in use.
 */
#include "platform/data/DataSetProvider.h"

#include "platform/data/DataError.h"

namespace r01::data {

RowData DataSetProvider::Fetch() {
  if (!dataSet_)
    throw UsageError(QStringLiteral("%1: no data set").arg(Name.isEmpty() ? QStringLiteral("Provider") : Name));
  if (dataSet_->Active()) return dataSet_->CopyData();
  dataSet_->Open();
  return dataSet_->ReleaseData();
}

}  // namespace r01::data
