#pragma once
// The data layer's exceptions. Every database failure is a DataError; a
// failure to establish a connection is a ConnectionError, one raised by a
// statement a StatementError carrying the statement text (secrets masked),
// the driver's code and, when the engine reports it, the offset in that text.

#include "platform/base/Error.h"

#include <QString>

namespace r01::data {

/// Base of every error the data layer raises.
class DataError : public r01::Error {
 public:
  /// An error with a message (UTF-8 in what()).
  using r01::Error::Error;
};

/// A value could not be converted to the requested kind.
class ConversionError : public DataError {
 public:
  using DataError::DataError;
};

/// The data layer was used wrongly (unknown field or parameter, closed row
/// set, assignment outside edit mode, unbound parameter, ...).
class UsageError : public DataError {
 public:
  using DataError::DataError;
};

/// Establishing a connection failed (driver missing, file or server
/// unreachable, credentials refused) or the after-connect event failed.
class ConnectionError : public DataError {
 public:
  /// An error with the driver's code (0 when there is none) and message.
  ConnectionError(const QString& message, int driverCode = 0);
  /// The driver's error code, 0 when none.
  int driverCode() const { return code_; }

 private:
  int code_;
};

/// A statement failed to prepare or run.
class StatementError : public DataError {
 public:
  /// driverMessage is the engine's text; statement is the statement as the
  /// caller wrote it, with secrets masked; position is a 0-based offset into
  /// that text or -1 when unknown.
  StatementError(const QString& driverMessage, int driverCode, const QString& statement, int position = -1);
  /// The same for a server that reports a five-character SQLSTATE: the
  /// message shows "(SQLSTATE xxxxx)" and driverCode() is the SQLSTATE packed
  /// six bits a character, first character lowest (as the server packs it).
  StatementError(const QString& driverMessage, const QString& sqlState, const QString& statement, int position = -1);
  /// The engine's own message.
  const QString& driverMessage() const { return driverMessage_; }
  /// The engine's error code.
  int driverCode() const { return code_; }
  /// The SQLSTATE the server reported, empty when the engine has none.
  const QString& sqlState() const { return sqlState_; }
  /// The statement text (secrets masked).
  const QString& statement() const { return statement_; }
  /// 0-based offset into statement(), or -1.
  int position() const { return position_; }

 private:
  QString driverMessage_;
  int code_;
  QString sqlState_;
  QString statement_;
  int position_;
};

}  // namespace r01::data
