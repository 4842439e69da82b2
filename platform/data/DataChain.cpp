/*
 * Names the four parts of a chain before linking them from the query towards the data source, so a
 * message raised while linking can already carry the right name.
 */
#include "platform/data/DataChain.h"

#include "platform/data/ClientDataSet.h"
#include "platform/data/DataSetProvider.h"
#include "platform/data/DataSource.h"
#include "platform/data/Query.h"

namespace r01::data {

void DataChain::Connect(Query& query, DataSetProvider& provider, ClientDataSet& rowSet, DataSource& source,
                        const Names& names) {
  query.Name = names.query;
  provider.Name = names.provider;
  rowSet.Name = names.rowSet;
  source.Name = names.source;
  provider.SetDataSet(&query);
  rowSet.SetProvider(&provider);
  source.SetDataSet(&rowSet);
}

}  // namespace r01::data
