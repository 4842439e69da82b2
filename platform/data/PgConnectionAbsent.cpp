// The PostgreSQL driver's stand-in for builds without libpq
// (R01_WITH_POSTGRESQL=OFF, e.g. the 32-bit x86 build). The process-wide
// profile is kept as in the real driver, so the host database's set-up
// code links unchanged; opening a connection always fails with a
// ConnectionError saying the build has no PostgreSQL driver. No object of
// the class can exist, so its other members are never reached; they raise
// the same error should that ever change.

#include "platform/data/PgConnection.h"

#include "platform/data/DataError.h"

#include <utility>

namespace r01::data {

namespace {

PgConnection::Profile& profileStorage() {
  static PgConnection::Profile profile;
  return profile;
}

// The connection text is not repeated: it may carry a password.
[[noreturn]] void refuse() {
  throw ConnectionError(
      QStringLiteral("Cannot connect to the PostgreSQL server: this build has no PostgreSQL driver "
                     "(built with R01_WITH_POSTGRESQL=OFF); only SQLite database files can be opened"));
}

}  // namespace

void PgConnection::InstallProfile(Profile profile) { profileStorage() = std::move(profile); }
const PgConnection::Profile& PgConnection::CurrentProfile() { return profileStorage(); }

PgConnection::PgConnection(const ConnectionParams&) : dialect_(CurrentProfile().catalog, CurrentProfile().roles) {
  refuse();
}
PgConnection::~PgConnection() = default;

std::unique_ptr<DriverStatement> PgConnection::Prepare(const TranslatedStatement&, const QString&) { refuse(); }
void PgConnection::Fail(pg_result*, const TranslatedStatement*, const QString&) { refuse(); }
QByteArray PgConnection::PreparedName(const TranslatedStatement&, const std::vector<unsigned>&, const QString&) {
  refuse();
}
void PgConnection::Exec(const QString&) { refuse(); }
void PgConnection::StartTransaction() { refuse(); }
void PgConnection::Commit() { refuse(); }
void PgConnection::Rollback() { refuse(); }
int PgConnection::BackendPid() const { refuse(); }

}  // namespace r01::data
