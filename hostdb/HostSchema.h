#pragma once
// Creates the stand-in host database's tables. The definition lives in one
// Oracle DDL file (sql/schema.sql, a resource of this library) that each
// engine's dialect spells for its engine.

#include <QString>
#include <QStringList>

namespace r01::data {
class Connection;
}

namespace r01::hostdb {

/// The stand-in host schema.
class HostSchema {
 public:
  /// The schema's statements, in order, without their final ';'.
  static QStringList Statements();
  /// Runs every statement on connection, in one transaction.
  /// Throws r01::data::DataError naming the failing statement.
  static void Create(r01::data::Connection& connection);
  /// Builds a fresh host database on connection: the schema, then the
  /// application role protected by rolePassword (stored as a salted hash).
  /// Leaves the role enabled in the connection's session.
  static void CreateDatabase(r01::data::Connection& connection, const QString& rolePassword);
  /// Splits Oracle SQL text into statements at ';' outside literals and comments.
  static QStringList Split(const QString& text);
};

}  // namespace r01::hostdb
