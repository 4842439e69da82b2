// The Oracle built-ins give the same results on both engines: the SQLite
// engine functions (SqliteOracleFunctions) and the PostgreSQL server
// functions of pg_oracle.sql, both reached through their dialect from the
// same Oracle text. Cases that read the clock (TO_DATE's defaults, SYSDATE)
// and the SQLite engine's own number arithmetic are left to the SQLite
// suite; everything else of its tables is here.
#include "Connection.h"
#include "DataError.h"
#include "PgConnection.h"
#include "PgOracleFunctions.h"
#include "PgTestServer.h"
#include "Query.h"

#include <gtest/gtest.h>

#include <memory>

using namespace r01::data;

namespace {

enum class Engine { Sqlite, Pg };

class OracleFunctionsConformance : public ::testing::TestWithParam<Engine> {
 protected:
  void SetUp() override {
    if (GetParam() == Engine::Sqlite) {
      connection_.SetParam(QStringLiteral("Database"), QStringLiteral(":memory:"));
      connection_.SetParam(QStringLiteral("OpenMode"), QStringLiteral("Create"));
      return;
    }
    R01_REQUIRE_PG(owner, "owner");
    R01_REQUIRE_PG(user, "user");
    {
      Connection install;
      install.SetParam(QStringLiteral("Database"), owner);
      PgOracleFunctions::Install(dynamic_cast<PgConnection&>(install.EnsureConnected()));
    }
    connection_.SetParam(QStringLiteral("Database"), user);
  }

  // "null", "error <message>", or the value's text (numbers in shortest form, dates canonical).
  std::string eval(const char* expr) {
    Query q(&connection_);
    q.SetSQLText(QStringLiteral("SELECT %1 V FROM DUAL").arg(QString::fromUtf8(expr)));
    try {
      q.Open();
    } catch (const StatementError& e) {
      return "error " + e.driverMessage().toStdString();
    }
    const Field& f = q.Fields(0);
    return f.IsNull() ? "null" : f.AsString().toStdString();
  }

  Connection connection_;
};

struct Case {
  const char* expr;
  const char* expected;  // "error <part of the message>" or "error" alone when the engines word it apart
};

TEST_P(OracleFunctionsConformance, GiveTheSameResultsOnEveryEngine) {
  const Case cases[] = {
      // TO_CHAR's default text of numbers and texts
      {"TO_CHAR(15)", "15"},
      {"TO_CHAR(-3)", "-3"},
      {"TO_CHAR(9223372036854775807)", "9223372036854775807"},
      {"TO_CHAR(0.5)", ".5"},
      {"TO_CHAR(-0.25)", "-.25"},
      {"TO_CHAR(1.5)", "1.5"},
      {"TO_CHAR(15.0)", "15"},
      {"TO_CHAR(0.00001)", ".00001"},
      {"TO_CHAR(0.1 + 0.2)", ".3"},
      {"TO_CHAR(1e20)", "100000000000000000000"},
      {"TO_CHAR(-1.5e50)", "-1.5E+50"},
      {"TO_CHAR('abc')", "abc"},
      {"TO_CHAR(NULL)", "null"},
      {"TO_CHAR('')", "null"},
      // number masks
      {"TO_CHAR(1234.5, '9,999.99')", " 1,234.50"},
      {"TO_CHAR(-1234.5, '9,999.99')", "-1,234.50"},
      {"TO_CHAR(5, '9,999')", "     5"},
      {"TO_CHAR(-0.5, '990.00')", "  -0.50"},
      {"TO_CHAR(0.5, '99.99')", "   .50"},
      {"TO_CHAR(0, '999')", "   0"},
      {"TO_CHAR(5, '000')", " 005"},
      {"TO_CHAR(2.675, '9.99')", " 2.68"},
      {"TO_CHAR(1.5, 'FM999.99')", "1.5"},
      {"TO_CHAR(-1.5, 'fm990.00')", "-1.50"},
      {"TO_CHAR(1, 'FM9.99')", "1."},
      {"TO_CHAR(0, 'FM9.99')", "0."},
      {"TO_CHAR(12345, '999')", "####"},
      {"TO_CHAR(9.995, '9.99')", "#####"},
      {"TO_CHAR(5, NULL)", "null"},
      {"TO_CHAR(5, '$999')", "error TO_CHAR: format '$999' is not a supported number format"},
      // date formats over dates written as canonical text
      {"TO_CHAR('2024-03-15 08:15:42', 'dd/mm/yyyy hh24:mi')", "15/03/2024 08:15"},
      {"TO_CHAR('2024-03-15 08:15:42', 'YYYY-MM-DD HH24:MI:SS')", "2024-03-15 08:15:42"},
      {"TO_CHAR('2024-03-15', 'DD.MM.YYYY HH24:MI:SS')", "15.03.2024 00:00:00"},
      {"TO_CHAR('2024-03-15 20:05:00', 'HH:MI PM')", "08:05 PM"},
      {"TO_CHAR('2024-03-15 00:05:00', 'hh12 am')", "12 am"},
      {"TO_CHAR('2024-03-15 12:00:00', 'HH AM')", "12 PM"},
      {"TO_CHAR('0987-01-02', 'YYYY/YY \"ok\"')", "0987/87 ok"},
      {"TO_CHAR(NULL, 'YYYY')", "null"},
      {"TO_CHAR('2024-03-15', NULL)", "null"},
      {"TO_CHAR('15/03/2024', 'YYYY')", "error TO_CHAR: '15/03/2024' is not a date"},
      {"TO_CHAR('2024-03-15', 'YYYY-MON')", "error unsupported element 'MON'"},
      {"TO_CHAR('2024-03-15', 'YYYY \"x')", "error unterminated"},
      // TO_DATE, and dates through TO_CHAR and back
      {"TO_DATE('15/03/2024 08:15', 'dd/mm/yyyy hh24:mi')", "2024-03-15 08:15:00"},
      {"TO_DATE('2024-03-15 08:15:42', 'YYYY-MM-DD HH24:MI:SS')", "2024-03-15 08:15:42"},
      {"TO_DATE('5/3/2024', 'dd/mm/yyyy')", "2024-03-05 00:00:00"},
      {"TO_DATE('  15-03-2024', 'dd/mm/yyyy')", "2024-03-15 00:00:00"},
      {"TO_DATE('15/03/2024', 'dd/mm/yyyy hh24:mi')", "2024-03-15 00:00:00"},
      {"TO_DATE('15/03/2024 08:15 PM', 'dd/mm/yyyy HH:MI AM')", "2024-03-15 20:15:00"},
      {"TO_DATE('15/03/2024 12:10 a.m.', 'dd/mm/yyyy HH12:MI AM')", "2024-03-15 00:10:00"},
      {"TO_DATE('on 15/03/2024', '\"on\" dd/mm/yyyy')", "2024-03-15 00:00:00"},
      {"TO_DATE('2024-03-15')", "2024-03-15 00:00:00"},
      {"TO_DATE('2024-03-15 08:15')", "2024-03-15 08:15:00"},
      {"TO_DATE(NULL, 'dd/mm/yyyy')", "null"},
      {"TO_DATE('', 'dd/mm/yyyy')", "null"},
      {"TO_DATE('15/03/2024', '')", "null"},
      {"TO_DATE(NULL)", "null"},
      {"TO_DATE('31/04/2024', 'dd/mm/yyyy')",
       "error TO_DATE: '31/04/2024' does not match the format 'dd/mm/yyyy': the day must be between 1 and 30"},
      {"TO_DATE('29/02/2023', 'dd/mm/yyyy')", "error day"},
      {"TO_DATE('15/13/2024', 'dd/mm/yyyy')", "error month"},
      {"TO_DATE('01/01/0000', 'dd/mm/yyyy')", "error year"},
      {"TO_DATE('15/03/2024 24:00', 'dd/mm/yyyy hh24:mi')", "error hour"},
      {"TO_DATE('15/03/2024 08:60', 'dd/mm/yyyy hh24:mi')", "error minutes"},
      {"TO_DATE('15/03/2024 08:15:60', 'dd/mm/yyyy hh24:mi:ss')", "error seconds"},
      {"TO_DATE('15/03/2024 13:00 PM', 'dd/mm/yyyy HH:MI AM')", "error hour"},
      {"TO_DATE('15/03/2024 08:00 XM', 'dd/mm/yyyy HH:MI AM')", "error AM or PM is expected at position 18"},
      {"TO_DATE('15/03/2024 08:15', 'dd/mm/yyyy')", "error goes on after the format ends ('08:15')"},
      {"TO_DATE('15032024', 'dd/mm/yyyy')", "error a separator is expected at position 3"},
      {"TO_DATE('abc', 'dd/mm/yyyy')", "error a number for DD is expected at position 1"},
      {"TO_DATE('   ', 'dd/mm/yyyy')", "error no date"},
      // a format that cannot read: an error for a text, nothing for none
      {"TO_DATE('15/03/2024', 'dd/mon/yyyy')", "error unsupported element 'mon'"},
      {"TO_DATE('', 'dd/mon/yyyy')", "null"},
      {"TO_DATE('15/03/2024/15', 'dd/mm/yyyy/dd')", "error twice"},
      {"TO_DATE('08 PM', 'HH24 PM')", "error HH24"},
      {"TO_DATE('15/03/2024', 'dd/mon/yyyy')", "error 'mon'"},
      {"TO_DATE('15.03.2024')", "error TO_DATE: '15.03.2024' is not a date of the form"},
      {"TO_CHAR(TO_DATE('29/02/2024 23:59', 'dd/mm/yyyy hh24:mi'), 'dd/mm/yyyy hh24:mi')", "29/02/2024 23:59"},
      {"TO_CHAR(TO_DATE('0001-01-01 00:00:00', 'YYYY-MM-DD HH24:MI:SS'), 'YYYY-MM-DD HH24:MI:SS')",
       "0001-01-01 00:00:00"},
      {"TO_DATE(TO_CHAR('2024-03-15 08:15:42', 'dd/mm/yyyy hh24:mi'), 'dd/mm/yyyy hh24:mi')", "2024-03-15 08:15:00"},
      // TRIM, UPPER, LOWER, LIKE
      {"TRIM('  ab c  ')", "ab c"},
      {"TRIM('\ta ')", "\ta"},
      {"TRIM(0.5)", ".5"},
      {"TRIM(-7)", "-7"},
      {"TRIM('   ')", "null"},
      {"TRIM('')", "null"},
      {"TRIM(NULL)", "null"},
      {"UPPER('são joão')", "SÃO JOÃO"},
      {"LOWER('AÇÚCAR Ñ')", "açúcar ñ"},
      {"CASE WHEN 'São Paulo' LIKE 'são%' THEN 1 ELSE 0 END", "0"},
      {"CASE WHEN UPPER('abc') LIKE 'ABC' THEN 1 ELSE 0 END", "1"},
      // SUBSTR
      {"SUBSTR('abcdef', 2, 3)", "bcd"},
      {"SUBSTR('abcdef', 1)", "abcdef"},
      {"SUBSTR('abcdef', 0, 2)", "ab"},
      {"SUBSTR('abcdef', 6)", "f"},
      {"SUBSTR('abcdef', 7)", "null"},
      {"SUBSTR('abcdef', -2)", "ef"},
      {"SUBSTR('abcdef', -6, 1)", "a"},
      {"SUBSTR('abcdef', -7)", "null"},
      {"SUBSTR('abcdef', 5, 10)", "ef"},
      {"SUBSTR('abcdef', 0, 200)", "abcdef"},
      {"SUBSTR('äöü€x', 1, 4)", "äöü€"},
      {"SUBSTR('äöü€x', 2, 2)", "öü"},
      {"SUBSTR('äöü€x', -2, 1)", "€"},
      {"SUBSTR(12345, 1, 200)", "12345"},
      {"SUBSTR(12345, 2, 2)", "23"},
      {"SUBSTR(0.25, 1, 2)", ".2"},
      {"SUBSTR('abcdef', 2, 0)", "null"},
      {"SUBSTR('abcdef', 2, -1)", "null"},
      {"SUBSTR('abcdef', 2.9, 1.9)", "b"},
      {"SUBSTR('abcdef', '3', 1)", "c"},
      {"SUBSTR(NULL, 1)", "null"},
      {"SUBSTR('', 1)", "null"},
      {"SUBSTR('abc', NULL)", "null"},
      {"SUBSTR('abc', 1, NULL)", "null"},
      {"SUBSTR('abcdef', 'x')", "error"},
      // ROUND
      {"ROUND(2.5)", "3"},
      {"ROUND(-2.5)", "-3"},
      {"ROUND(2.49)", "2"},
      {"ROUND(-0.4)", "0"},
      {"ROUND(2.675, 2)", "2.68"},
      {"ROUND(-2.675, 2)", "-2.68"},
      {"ROUND(1.005, 2)", "1.01"},
      {"ROUND(1.15 * 3, 1)", "3.5"},
      {"ROUND(9.995, 2)", "10"},
      {"ROUND(1e15 + 0.5)", "1000000000000001"},
      {"ROUND(2.45, 1.9)", "2.5"},
      {"ROUND(1234.5678, -2)", "1200"},
      {"ROUND(1250, -2)", "1300"},
      {"ROUND(-1250, -2)", "-1300"},
      {"ROUND(49, -2)", "0"},
      {"ROUND(15, 1)", "15"},
      {"ROUND('2.5')", "3"},
      {"ROUND(NULL)", "null"},
      {"ROUND('')", "null"},
      {"ROUND(2.5, NULL)", "null"},
      {"ROUND('2024-03-15')", "error ROUND: '2024-03-15' is not a number"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expr);
    const std::string actual = eval(c.expr);
    const std::string expected = c.expected;
    if (expected.rfind("error", 0) == 0) {
      EXPECT_EQ(actual.rfind("error ", 0), 0u) << actual;
      if (expected.size() > 6) {
        EXPECT_NE(actual.find(expected.substr(6)), std::string::npos) << actual;
      }
    } else {
      EXPECT_EQ(actual, expected);
    }
  }
}

// Oracle has no empty text, and a computed date is a date: '' reads as NULL
// and a bare TO_DATE item is a date field, on every engine.
TEST_P(OracleFunctionsConformance, EmptyTextIsNullAndComputedDatesAreDates) {
  Query q(&connection_);
  q.SetSQLText(
      QStringLiteral("SELECT '' E, TO_DATE('2024-03-01 08:15:59','YYYY-MM-DD HH24:MI:SS') D, SYSDATE S, "
                     "nvl(NULL, '') || ' - ' || 'x' T FROM DUAL"));
  q.Open();
  EXPECT_TRUE(q.FieldByName(QStringLiteral("E")).IsNull());
  EXPECT_TRUE(isDateTimeType(q.FieldByName(QStringLiteral("D")).GetDataType()));
  EXPECT_EQ(DateTimeConv::toCanonicalText(q.FieldByName(QStringLiteral("D")).AsDateTime()),
            QStringLiteral("2024-03-01 08:15:59"));
  EXPECT_TRUE(isDateTimeType(q.FieldByName(QStringLiteral("S")).GetDataType()));
  EXPECT_EQ(q.FieldByName(QStringLiteral("T")).AsString(), QStringLiteral(" - x"))
      << "NVL(x, '') keeps Oracle's concatenation over a NULL";
}

INSTANTIATE_TEST_SUITE_P(Engines, OracleFunctionsConformance, ::testing::Values(Engine::Sqlite, Engine::Pg),
                         [](const ::testing::TestParamInfo<Engine>& info) {
                           return info.param == Engine::Sqlite ? std::string("Sqlite") : std::string("PostgreSQL");
                         });

}  // namespace
