// Statements whose engine text an engine could read otherwise than Oracle
// reads the statement: each row gives the Oracle text, what each engine must
// receive (or the error the dialect pass must give) and the rows Oracle's
// meaning returns, and runs on SQLite and on the private PostgreSQL server
// (CTest fixture pg). Rows carrying a password also check that it shows in
// no error, no engine text, no kept statement and not in the server's log.
#include "platform/data/Connection.h"
#include "platform/data/DataError.h"
#include "platform/data/PgConnection.h"
#include "platform/data/Query.h"
#include "platform/data/SqlTokenizer.h"
#include "tests/support/PgTestServer.h"

#include <QFile>

#include <gtest/gtest.h>

#include <optional>

using namespace r01::data;

namespace {

enum class Engine { Sqlite, Pg };

// The private server's log (scripts/pg.sh keeps it in the server's folder).
QString serverLogPath() {
  return qEnvironmentVariable("R01_PG_DIR", QStringLiteral(R01_PG_DIR)) + QStringLiteral("/log");
}

QString serverLogFrom(qint64 offset) {
  QFile log(serverLogPath());
  if (!log.open(QIODevice::ReadOnly) || !log.seek(offset)) return {};
  return QString::fromUtf8(log.readAll());
}

// 2,000 distinct parameters in one statement: :p0 .. :p1999.
QString manyNames() {
  QString sql = QStringLiteral("SELECT COUNT(*) N FROM DUAL WHERE 1 IN (");
  for (int i = 0; i < 2000; ++i) sql += QStringLiteral("%1:p%2").arg(i ? QStringLiteral(", ") : QString()).arg(i);
  return sql + u')';
}

struct Row {
  const char* item;  // the construct's number, for the failure message
  QString oracle;
  std::vector<std::pair<QString, Value>> params;
  const char* sqlite;  // the engine text SQLite must receive (nullptr: not checked)
  const char* pg;      // the engine text PostgreSQL must receive (nullptr: not checked)
  // Rows as "col|col", in order; nothing when the statement must fail.
  std::optional<QStringList> rows;
  const char* error = nullptr;   // part of the error it must fail with (nullptr: any error)
  const char* secret = nullptr;  // a password that must show nowhere
  bool eitherOutcome = false;    // rows or an error, the engine decides (the server may have the role function)
};

std::vector<Row> rows() {
  const QString nul = QStringLiteral("SELECT 'a") + QChar(u'\0') + QStringLiteral("b' T FROM DUAL");
  std::vector<Row> r = {
      // 1. Oracle does not nest comments; the server does.
      {"1",
       "SELECT A /* /* */, B -- */\nFROM (SELECT 1 A, 2 B FROM DUAL) X",
       {},
       "SELECT A /* /* */, B -- */\nFROM (SELECT 1 A, 2 B ) X",
       "SELECT A /*  * */, B -- */\nFROM (SELECT 1 A, 2 B ) X",
       QStringList{"1|2"}},
      {"1",
       "SELECT 1 A /* see dir/* */ FROM DUAL",
       {},
       "SELECT 1 A /* see dir/* */ ",
       "SELECT 1 A /* see dir * */ ",
       QStringList{"1"}},
      {"1", "SELECT 1 A /* never closed", {}, nullptr, nullptr, std::nullopt, "The comment /* ... */ is not closed"},
      // 2. A lone CR ends a line (and a "--" comment) as LF does.
      {"2",
       "SELECT A FROM (SELECT 1 A, 2 B, 3 C FROM DUAL) X WHERE B = 2 --c\rAND C = 4",
       {},
       "SELECT A FROM (SELECT 1 A, 2 B, 3 C ) X WHERE B = 2 --c\nAND C = 4",
       "SELECT A FROM (SELECT 1 A, 2 B, 3 C ) X WHERE B = 2 --c\nAND C = 4",
       QStringList{}},
      // 3. Positional binds are parameters.
      {"3",
       "SELECT :1 + 1 N, :2 M FROM DUAL WHERE :1 > 0",
       {{"1", Value::integer(41)}, {"2", Value::text("b")}},
       "SELECT ?1 + 1 N, ?2 M  WHERE ?1 > 0",
       "SELECT $1 + 1 N, $2 M  WHERE $1 > 0",
       QStringList{"42|b"}},
      // 4. A placeholder never joins the word before it.
      {"4",
       "SELECT CASE WHEN 1 = 1 THEN:p ELSE 0 END V FROM DUAL",
       {{"p", Value::integer(5)}},
       "SELECT CASE WHEN 1 = 1 THEN ?1 ELSE 0 END V ",
       "SELECT CASE WHEN 1 = 1 THEN $1 ELSE 0 END V ",
       QStringList{"5"}},
      // 5. Names the engine would read as something else are quoted.
      {"5",
       "SELECT A#B FROM (SELECT 1 A, 2 B, 7 A#B FROM DUAL) X",
       {},
       "SELECT \"A#B\" FROM (SELECT 1 A, 2 B, 7 \"A#B\" ) X",
       "SELECT \"a#b\" FROM (SELECT 1 A, 2 B, 7 \"a#b\" ) X",
       QStringList{"7"}},
      {"5",
       "SELECT 5 ISNULL, 6 LIMIT, x.notnull FROM (SELECT 8 NOTNULL FROM DUAL) x",
       {},
       "SELECT 5 \"ISNULL\", 6 \"LIMIT\", X.\"NOTNULL\" FROM (SELECT 8 \"NOTNULL\" ) X",
       "SELECT 5 \"isnull\", 6 \"limit\", X.\"notnull\" FROM (SELECT 8 \"notnull\" ) X",
       QStringList{"5|6|8"}},
      {"5",
       "SELECT A$B FROM (SELECT 4 A$B FROM DUAL) X",
       {},
       "SELECT A$B FROM (SELECT 4 A$B ) X",
       "SELECT A$B FROM (SELECT 4 A$B ) X",
       QStringList{"4"}},
      // 6. Oracle's alternative quoting becomes a plain literal.
      {"6",
       "SELECT q'[it's]' T, Q'{a'b}' U, nq'<x>' V FROM DUAL",
       {},
       "SELECT 'it''s' T, 'a''b' U, 'x' V ",
       "SELECT 'it''s' T, 'a''b' U, 'x' V ",
       QStringList{"it's|a'b|x"}},
      // 7. National literals are plain ones (the server's N'' is blank-padded char).
      {"7",
       "SELECT N'abc' T, LENGTH(N'ab ') L FROM DUAL",
       {},
       "SELECT 'abc' T, LENGTH('ab ') L ",
       "SELECT 'abc' T, LENGTH('ab ') L ",
       QStringList{"abc|3"}},
      // 8. Nothing may follow a block's END.
      {"8", "BEGIN NULL; END; SELECT 1 FROM DUAL", {}, nullptr, nullptr, std::nullopt, "Code after the END"},
      {"8", "BEGIN NULL; END blk;", {}, "SELECT NULL", "SELECT NULL", QStringList{""}},
      // 9. The role statement's password and the masked text follow one rule.
      // (SQLite, in process and without a log, takes the role statement's
      // arguments as literals; the server binds them.)
      {"9",
       "SET ROLE NORVA_USER IDENTIFIED BY ;secret9x",
       {},
       "SELECT ORA_SET_ROLE('NORVA_USER', ';secret9x')",
       "SELECT ORA.SET_ROLE($1, $2)",
       std::nullopt,
       nullptr,
       "secret9x"},
      // 10. Every statement with a password binds it.
      {"10",
       "ALTER USER U IDENTIFIED BY secret10x",
       {},
       "ALTER USER U IDENTIFIED BY ?1",
       "ALTER USER U IDENTIFIED BY $1",
       std::nullopt,
       nullptr,
       "secret10x"},
      {"10",
       "CREATE USER U IDENTIFIED BY \"secret10y\" DEFAULT TABLESPACE T",
       {},
       "CREATE USER U IDENTIFIED BY ?1",
       "CREATE USER U IDENTIFIED BY $1",
       std::nullopt,
       nullptr,
       "secret10y"},
      // 11. What the engine or the pass says about the statement is masked too.
      {"11",
       "ALTER USER U IDENTIFIED BY 'secret11x",
       {},
       nullptr,
       nullptr,
       std::nullopt,
       "The string literal is not closed",
       "secret11x"},
      // 12. An error position stays within the statement (here the engine's, past the role's name).
      {"12",
       "SET ROLE NONE",
       {},
       "SELECT ORA_SET_ROLE('NONE', NULL)",
       "SELECT ORA.SET_ROLE($1, NULL)",
       std::nullopt,
       nullptr,
       nullptr,
       true},
      // 13. NUL is refused.
      {"13", nul, {}, nullptr, nullptr, std::nullopt, "NUL character"},
      // 14. A backslash in a literal is a character (the server's session pins standard_conforming_strings).
      {"14",
       "SELECT 'a\\' T, LENGTH('\\n') L FROM DUAL",
       {},
       "SELECT 'a\\' T, LENGTH('\\n') L ",
       "SELECT 'a\\' T, LENGTH('\\n') L ",
       QStringList{"a\\|2"}},
  };
  // 15. Many distinct names: each bound to its own placeholder.
  Row many{"15", manyNames(), {}, nullptr, nullptr, QStringList{"1"}};
  for (int i = 0; i < 2000; ++i)
    many.params.emplace_back(QStringLiteral("P%1").arg(i), Value::integer(i == 1999 ? 1 : i + 2));
  r.push_back(std::move(many));
  return r;
}

class DialectMeaning : public ::testing::TestWithParam<Engine> {
 protected:
  void SetUp() override {
    if (GetParam() == Engine::Sqlite) {
      connection_.SetParam(QStringLiteral("Database"), QStringLiteral(":memory:"));
    } else {
      R01_REQUIRE_PG(text, "user");
      // The role statements call the functions the host database defines.
      PgConnection::Profile profile;
      profile.roles = {QStringLiteral("ORA.SET_ROLE"), QStringLiteral("ORA.CREATE_ROLE")};
      PgConnection::InstallProfile(profile);
      connection_.SetParam(QStringLiteral("Database"), text);
    }
  }
  void TearDown() override { PgConnection::InstallProfile({}); }
  Connection connection_;
};

INSTANTIATE_TEST_SUITE_P(Engines, DialectMeaning, ::testing::Values(Engine::Sqlite, Engine::Pg),
                         [](const ::testing::TestParamInfo<Engine>& info) {
                           return info.param == Engine::Sqlite ? std::string("Sqlite") : std::string("Pg");
                         });

TEST_P(DialectMeaning, EachStatementMeansWhatOracleReadsOrIsRefused) {
  const bool pg = GetParam() == Engine::Pg;
  const qint64 logStart = pg ? QFile(serverLogPath()).size() : 0;
  if (pg) {
    ASSERT_TRUE(QFile::exists(serverLogPath())) << serverLogPath().toStdString();
  }
  const Dialect& dialect = connection_.EnsureConnected().GetDialect();
  for (const Row& row : rows()) {
    const std::string label = "item " + std::string(row.item) + ": " + row.oracle.toStdString();
    // What the engine receives.
    std::optional<TranslatedStatement> translated;
    try {
      translated = dialect.translate(row.oracle, SqlTokenizer::parameterNames(row.oracle));
    } catch (const DataError&) {
      // the run below must report it
    }
    if (const char* expected = pg ? row.pg : row.sqlite) {
      EXPECT_EQ(translated ? translated->text.toStdString() : std::string("(refused)"), expected) << label;
    }
    if (translated) {
      // Every engine offset maps into the statement.
      for (int off = 0; off <= translated->text.size() + 1; ++off) {
        const int source = translated->sourceOffset(off);
        EXPECT_TRUE(source >= 0 && source <= row.oracle.size()) << label << ": offset " << off << " -> " << source;
      }
    }

    // What the engine answers.
    QStringList got;
    QString error;
    int position = -1;
    {
      Query q(&connection_);
      q.SetSQL(QStringList{row.oracle});
      try {
        for (const auto& [name, value] : row.params) {
          if (value.kind() == Value::Kind::Integer)
            q.ParamByName(name).SetAsInteger(value.toInteger());
          else
            q.ParamByName(name).SetAsString(value.toText());
        }
        q.Open();
        for (q.First(); !q.Eof(); q.Next()) {
          QStringList cells;
          for (int c = 0; c < q.FieldCount(); ++c) cells << q.Fields(c).AsString();
          got << cells.join(u'|');
        }
      } catch (const StatementError& e) {
        error = QString::fromUtf8(e.what());
        position = e.position();
      } catch (const DataError& e) {
        error = QString::fromUtf8(e.what());
      }
    }
    if (row.eitherOutcome) {
      EXPECT_TRUE(position >= -1 && position <= row.oracle.size()) << label << ": position " << position;
    } else if (row.rows) {
      EXPECT_EQ(error.toStdString(), "") << label;
      EXPECT_EQ(got, *row.rows) << label;
    } else {
      EXPECT_FALSE(error.isEmpty()) << label << ": ran and returned " << got.join(u';').toStdString();
      if (row.error) {
        EXPECT_TRUE(error.contains(QLatin1String(row.error))) << label << ": " << error.toStdString();
      }
      EXPECT_TRUE(position >= -1 && position <= row.oracle.size()) << label << ": position " << position;
    }
    if (row.secret) {
      const QString secret = QLatin1String(row.secret);
      EXPECT_FALSE(error.contains(secret)) << label << ": " << error.toStdString();
      if (translated && (pg || !row.oracle.startsWith(QLatin1String("SET ROLE")))) {
        EXPECT_FALSE(translated->text.contains(secret)) << label;
      }
      EXPECT_FALSE(connection_.KeptStatements().Take(row.oracle).has_value()) << label << ": kept";
    }
  }
  if (pg) {
    // The server writes its log as it goes; what it holds of these statements holds no password.
    const QString log = serverLogFrom(logStart);
    for (const Row& row : rows()) {
      if (row.secret) {
        EXPECT_FALSE(log.contains(QLatin1String(row.secret))) << row.item << ": " << log.toStdString();
      }
    }
  }
}

}  // namespace
