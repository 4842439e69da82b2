#pragma once
// The chain every window builds to show a statement's rows: a query feeds a
// provider, the provider feeds a client row set, and a data source exposes
// the row set to controls and report pipelines. Wiring it in one place keeps
// the order and the component names alike in every window.

#include <QString>

namespace r01::data {

class ClientDataSet;
class DataSetProvider;
class DataSource;
class Query;

/// Wires query → provider → client row set → data source.
class DataChain {
 public:
  /// Component names of one chain, used in messages ("Q_Relatorio", ...).
  struct Names {
    QString query;     ///< the query's name
    QString provider;  ///< the provider's name
    QString rowSet;    ///< the client row set's name
    QString source;    ///< the data source's name
  };

  /// Names the four parts and links each to the one before it. Nothing is
  /// opened; the parts must outlive the links (they are plain pointers).
  static void Connect(Query& query, DataSetProvider& provider, ClientDataSet& rowSet, DataSource& source,
                      const Names& names);
};

}  // namespace r01::data
