#pragma once
// The end of a lookup call: whatever way the call leaves, the dialog's row
// set closes and its query lets go of the module's connection.

#include "platform/data/ClientDataSet.h"
#include "platform/data/Query.h"

namespace r01::lookup {

/// Closes a lookup's row set and unties its query when the scope ends.
class LookupCallEnd {
 public:
  /// Watches rows and query until the end of the scope.
  LookupCallEnd(r01::data::ClientDataSet& rows, r01::data::Query& query) : rows_(rows), query_(query) {}
  /// Closes rows and unties query from its connection. Never throws.
  ~LookupCallEnd() {
    rows_.Close();
    query_.SetConnection(nullptr);
  }
  LookupCallEnd(const LookupCallEnd&) = delete;
  LookupCallEnd& operator=(const LookupCallEnd&) = delete;

 private:
  r01::data::ClientDataSet& rows_;
  r01::data::Query& query_;
};

}  // namespace r01::lookup
