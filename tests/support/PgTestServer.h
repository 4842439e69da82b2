#pragma once
// The project's private PostgreSQL server as tests see it. Test programs
// declared with r01_add_test(... PG ...) require CTest's pg fixture, which
// runs scripts/pg.sh start before them and stop after them; a test asks
// here for the connection text of the server's owner or login role
// (scripts/pg.sh url owner|user, read once per process). A test that needs
// the server takes it with R01_REQUIRE_PG: without a server the test fails
// under CI (CI=true) and is skipped elsewhere.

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

/// Declares QString var holding the connection text of role who ("owner" or
/// "user"); fails (CI) or skips the test when the server is missing.
#define R01_REQUIRE_PG(var, who)                                                 \
  QString var;                                                                   \
  do {                                                                           \
    QString why_;                                                                \
    var = ::r01::testing::PgTestServer::ConnectionText(who, &why_);              \
    if (var.isEmpty()) {                                                         \
      if (::r01::testing::PgTestServer::MustRun()) FAIL() << why_.toStdString(); \
      GTEST_SKIP() << why_.toStdString();                                        \
    }                                                                            \
  } while (0)
