#pragma once
// Three shared routines of the module's windows, each one statement on the
// data module's connection through a query of its own, freed on every path.

#include "platform/data/DateTime.h"

#include <QImage>

#include <optional>

namespace r01::data {
class Connection;
}

namespace r01::session {

/// The current company's logo (NORVA_FIS.EMPRESA.LOGOTIPO for the session's
/// company), a BMP optionally preceded by an 8-byte graphic header. Nothing
/// when there is no row, no logo, or anything fails: never raises.
std::optional<QImage> GetLogotipo(r01::data::Connection& connection);

/// GetLogotipo on the data module's connection (nothing without a data module).
std::optional<QImage> GetLogotipo();
/// GetDataHoraServidor on the data module's connection.
r01::data::TDateTime GetDataHoraServidor();
/// DeleteClausulaIn on the data module's connection.
void DeleteClausulaIn(qint32 Chave);

/// The logo bytes as stored, decoded: skips the 8-byte header when it
/// matches (count 1, type 0x0100, size = length - 8) and reads a BMP.
std::optional<QImage> DecodeLogotipo(const QByteArray& content);

/// The database server's current date and time. Raises the database error.
r01::data::TDateTime GetDataHoraServidor(r01::data::Connection& connection);

/// Empties key Chave of the scratch table NORVA.CLAUSULA_IN. Raises the database error.
void DeleteClausulaIn(r01::data::Connection& connection, qint32 Chave);

}  // namespace r01::session
