#include "HostSchema.h"

#include "Connection.h"
#include "DataError.h"
#include "HostDatabase.h"
#include "SqlTokenizer.h"

#include <QFile>

// Resources of a static library must be initialised by hand, outside any namespace.
static void initHostdbResources() { Q_INIT_RESOURCE(hostdb); }

namespace r01::hostdb {

QStringList HostSchema::Split(const QString& text) {
  QStringList out;
  int start = 0;
  auto flush = [&](int end) {
    const QString s = text.mid(start, end - start).trimmed();
    // A chunk of comments only is no statement.
    bool code = false;
    for (const auto& t : r01::data::SqlTokenizer::tokenize(s))
      if (!t.isTrivia()) code = true;
    if (code) out << s;
  };
  for (const auto& t : r01::data::SqlTokenizer::tokenize(text)) {
    if (t.kind == r01::data::SqlToken::Kind::Symbol && t.text(text) == u";") {
      flush(t.offset);
      start = t.offset + 1;
    }
  }
  flush(static_cast<int>(text.size()));
  return out;
}

QStringList HostSchema::Statements() {
  initHostdbResources();
  QFile f(QStringLiteral(":/hostdb/schema.sql"));
  if (!f.open(QIODevice::ReadOnly)) throw r01::data::DataError(QStringLiteral("The host schema resource is missing"));
  return Split(QString::fromUtf8(f.readAll()));
}

void HostSchema::Create(r01::data::Connection& connection) {
  const QStringList statements = Statements();
  connection.StartTransaction();
  try {
    for (const QString& s : statements) connection.ExecSQL(s);
    connection.Commit();
  } catch (...) {
    if (connection.InTransaction()) connection.Rollback();
    throw;
  }
}

void HostSchema::CreateDatabase(r01::data::Connection& connection, const QString& rolePassword) {
  Create(connection);
  HostDatabase::CreateRole(connection, rolePassword);
  HostDatabase::EnableRole(connection, rolePassword);
}

}  // namespace r01::hostdb
