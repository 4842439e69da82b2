/*
 * Reads the company logo and the server's time and clears a key of the scratch table. Each of
 * these has a form taking a connection and one that passes on the data module's; without a data
 * module the logo form returns nothing, while the other two throw UsageError.
 */
#include "session/GlobalRoutines.h"

#include "platform/data/Connection.h"
#include "platform/data/DataError.h"
#include "platform/data/Query.h"
#include "session/GlobalLibrary.h"

#include <QtEndian>

namespace r01::session {

std::optional<QImage> DecodeLogotipo(const QByteArray& content) {
  QByteArray bitmap = content;
  if (content.size() >= 8) {
    const auto* p = reinterpret_cast<const uchar*>(content.constData());
    // The size test above keeps these reads inside the buffer. For 1008 bytes starting 01 00 00 01
    // E8 03 00 00, the length reads 1000 = 1008 - 8 and the header is dropped. A bare BMP starts
    // with "BM", which reads as 0x4D42 and not 1, so it is kept whole.
    const bool header = qFromLittleEndian<quint16>(p) == 1 && qFromLittleEndian<quint16>(p + 2) == 0x0100 &&
                        qFromLittleEndian<quint32>(p + 4) == static_cast<quint32>(content.size() - 8);
    if (header) bitmap = content.mid(8);
  }
  QImage image;
  if (bitmap.isEmpty() || !image.loadFromData(bitmap, "BMP") || image.isNull()) return std::nullopt;
  return image;
}

std::optional<QImage> GetLogotipo(r01::data::Connection& connection) {
  try {
    r01::data::Query q(&connection);
    q.SetSQL({QStringLiteral("SELECT LOGOTIPO FROM NORVA_FIS.EMPRESA"),
              QStringLiteral(" WHERE CODIGO_EMPRESA = NORVA.PKG_NORVA.GET_EMPRESA")});
    q.Open();
    // Emptiness is tested first, so the field is looked at only when there is a row.
    if (q.IsEmpty() || q.FieldByName(QStringLiteral("LOGOTIPO")).IsNull()) return std::nullopt;
    return DecodeLogotipo(q.FieldByName(QStringLiteral("LOGOTIPO")).AsBytes());
  } catch (...) {
    return std::nullopt;  // a missing logo is never an error
  }
}

r01::data::TDateTime GetDataHoraServidor(r01::data::Connection& connection) {
  r01::data::Query q(&connection);
  // The quoted alias keeps its mixed case; Oracle would otherwise return the column as DATA.
  q.SetSQLText(QStringLiteral("SELECT SYSDATE \"Data\" FROM DUAL"));
  q.Open();
  const r01::data::TDateTime value = q.FieldByName(QStringLiteral("Data")).AsDateTime();
  q.Close();
  return value;
}

void DeleteClausulaIn(r01::data::Connection& connection, qint32 Chave) {
  r01::data::Query q(&connection);
  q.SetSQLText(QStringLiteral("DELETE NORVA.CLAUSULA_IN WHERE CHAVE = :Chave"));
  q.ParamByName(QStringLiteral("Chave")).SetAsInteger(Chave);
  q.ExecSQL();
}

namespace {
r01::data::Connection& moduleConnection() {
  if (!Global_Library) throw r01::data::UsageError(QStringLiteral("The module's data module does not exist"));
  return Global_Library->DBXConnection;
}
}  // namespace

std::optional<QImage> GetLogotipo() {
  // Tested here because moduleConnection would throw, outside the other overload's try block.
  if (!Global_Library) return std::nullopt;
  return GetLogotipo(Global_Library->DBXConnection);
}

r01::data::TDateTime GetDataHoraServidor() { return GetDataHoraServidor(moduleConnection()); }

void DeleteClausulaIn(qint32 Chave) { DeleteClausulaIn(moduleConnection(), Chave); }

}  // namespace r01::session
