#pragma once
// The Oracle built-ins for PostgreSQL: the server functions in schema ORA
// that the PostgreSQL dialect calls (sql/pg_oracle.sql, a resource of the
// data library; its opening comment lists them and their rules). A
// database's set-up runs the script once as the owner of the host schemas;
// running it again replaces the functions in place.

#include <QString>

namespace r01::data {

class PgConnection;

/// The ORA schema's script and its installation.
class PgOracleFunctions {
 public:
  /// The script's text (idempotent: CREATE SCHEMA IF NOT EXISTS, CREATE OR
  /// REPLACE FUNCTION, EXECUTE granted to PUBLIC).
  static QString Script();
  /// Runs the script on connection (whose user must be allowed to create
  /// schema ORA or own it), as one transaction: sessions installing at the
  /// same time take turns. Throws StatementError or ConnectionError.
  static void Install(PgConnection& connection);
};

}  // namespace r01::data
