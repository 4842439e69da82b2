#pragma once
// The project's private PostgreSQL server as tests see it. Test programs
// declared with r01_add_test(... PG ...) require CTest's pg fixture, which
// runs scripts/pg.sh start before them and stop after them; a test asks
// here for the connection text of the server's owner or login role
// (scripts/pg.sh url owner|user, read once per process). A test that needs
// the server takes it with R01_REQUIRE_PG (or R01_REQUIRE_PG_INTO, or
// R01_REQUIRE_ENGINE_DATABASE of EngineDatabase.h), and one that finds it
// missing some other way ends with R01_PG_MISSING: without a server the
// test fails under CI (CI=true) and is skipped elsewhere.

#include <QString>

namespace r01::testing {

/// Connection texts of the private server.
class PgTestServer {
 public:
  /// The connection text ("host=... port=... dbname=r01 user=... password=...")
  /// of role "owner" (r01_owner) or "user" (r01_user); empty, with why set,
  /// when the server is not running or the script failed.
  static QString ConnectionText(const QString& who, QString* why = nullptr);
  /// True when a missing server must fail the test rather than skip it (CI).
  static bool MustRun();
};

}  // namespace r01::testing

/// Ends the running test (its body or its fixture's SetUp) because the
/// server is missing, for the reason why (a QString): a failure under CI, a
/// skip elsewhere. Every test that needs the server ends this way.
#define R01_PG_MISSING(why)                                                     \
  do {                                                                          \
    if (::r01::testing::PgTestServer::MustRun()) FAIL() << (why).toStdString(); \
    GTEST_SKIP() << (why).toStdString();                                        \
  } while (0)

/// Stores in target (a QString, e.g. a fixture's member) the connection text
/// of role who ("owner" or "user"); ends the test with R01_PG_MISSING when
/// the server is missing.
#define R01_REQUIRE_PG_INTO(target, who)                                   \
  do {                                                                     \
    QString why_;                                                          \
    (target) = ::r01::testing::PgTestServer::ConnectionText((who), &why_); \
    if ((target).isEmpty()) R01_PG_MISSING(why_);                          \
  } while (0)

/// Declares QString var holding the connection text of role who ("owner" or
/// "user"); ends the test with R01_PG_MISSING when the server is missing.
#define R01_REQUIRE_PG(var, who) \
  QString var;                   \
  R01_REQUIRE_PG_INTO(var, who)
