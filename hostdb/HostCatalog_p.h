#pragma once
// The host ERP database's names, as the module's statements write them:
// the schemas and the stored routines. The data layer's dialects learn
// them from here, so no other code spells the host's schema list.

#include "platform/data/Dialect.h"

namespace r01::hostdb {

/// The host database's schemas and routines.
class HostCatalog {
 public:
  /// Schemas, qualified routine names and the session-private tables
  /// (NORVA.CLAUSULA_IN), upper-case.
  static const r01::data::DialectCatalog& Catalog();
};

}  // namespace r01::hostdb
