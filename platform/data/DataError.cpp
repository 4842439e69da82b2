/*
 * Composes the message and codes of the data layer's exceptions. The whole text goes to the base
 * class at construction, while a statement error also keeps its parts for callers that need them
 * separately.
 */
#include "platform/data/DataError.h"

namespace r01::data {

namespace {
QString statementMessage(const QString& driverMessage, const QString& code, const QString& statement, int position) {
  QString m = driverMessage;
  if (!code.isEmpty()) m += QStringLiteral(" (%1)").arg(code);
  if (position >= 0) {
    // Line and column help more than a raw offset in a multi-line statement.
    int line = 1, col = 1;
    for (int i = 0; i < position && i < statement.size(); ++i) {
      if (statement[i] == u'\n') {
        ++line;
        col = 1;
      } else {
        ++col;
      }
    }
    m += QStringLiteral(" at line %1, column %2").arg(line).arg(col);
  }
  m += QStringLiteral("\nStatement:\n") + statement;
  return m;
}

// Each character takes six bits, so five fit in 30 bits of an int. "42P01" gives 4 + 2*64 +
// 32*4096 + 0 + 1*16777216 = 16908420.
int packSqlState(const QString& state) {
  int code = 0;
  for (int i = 0; i < state.size() && i < 5; ++i) code += ((state[i].unicode() - '0') & 0x3F) << (6 * i);
  return code;
}
}  // namespace

ConnectionError::ConnectionError(const QString& message, int driverCode)
    : DataError(driverCode ? QStringLiteral("%1 (code %2)").arg(message, QString::number(driverCode)) : message),
      code_(driverCode) {}

StatementError::StatementError(const QString& driverMessage, int driverCode, const QString& statement, int position)
    : DataError(statementMessage(driverMessage, driverCode ? QStringLiteral("code %1").arg(driverCode) : QString(),
                                 statement, position)),
      driverMessage_(driverMessage),
      code_(driverCode),
      statement_(statement),
      position_(position) {}

StatementError::StatementError(const QString& driverMessage, const QString& sqlState, const QString& statement,
                               int position)
    : DataError(statementMessage(driverMessage, QStringLiteral("SQLSTATE ") + sqlState, statement, position)),
      driverMessage_(driverMessage),
      code_(packSqlState(sqlState)),
      sqlState_(sqlState),
      statement_(statement),
      position_(position) {}

}  // namespace r01::data
