// The Oracle built-ins give the same results on both engines: the SQLite
// engine functions (SqliteOracleFunctions) and the PostgreSQL server
// functions of pg_oracle.sql, both reached through their dialect from the
// same Oracle text. One table of cases runs on both; on SQLite it also
// checks the engine value's storage class (typeof), which decides how the
// data layer types a computed column. Cases that read the clock (TO_DATE's
// missing year and month) take the month of the engine's SYSDATE; formats that change from
// row to row, dates of a daylight-saving gap of the machine's zone, and the
// few cases where the engines still part are tests of their own. What only
// the SQLite registration has (its session context, which functions may
// index, a missing connection) is SqliteOracleFunctionsTest's.
#include "platform/data/Connection.h"
#include "platform/data/DataError.h"
#include "platform/data/PgConnection.h"
#include "platform/data/PgOracleFunctions.h"
#include "platform/data/Query.h"
#include "tests/support/PgTestServer.h"

#include <gtest/gtest.h>

#include <ctime>
#include <memory>
#include <string>

using namespace r01::data;

namespace {

enum class Engine { Sqlite, Pg };

// The login user of both engines' sessions: the server's login role, and
// the same name given to the SQLite session.
const QString kLogin = QStringLiteral("r01_user");

// Checks actual ("null", "error <message>" or a value's text) against an
// expected text: the same text, or for an error "error" and a part of its
// message.
void expectResult(const std::string& actual, const std::string& expected) {
  if (expected.rfind("error", 0) == 0) {
    EXPECT_EQ(actual.rfind("error ", 0), 0u) << actual;
    if (expected.size() > 6) {
      EXPECT_NE(actual.find(expected.substr(6)), std::string::npos) << actual;
    }
  } else {
    EXPECT_EQ(actual, expected);
  }
}

class OracleFunctionsConformance : public ::testing::TestWithParam<Engine> {
 protected:
  void SetUp() override {
    if (GetParam() == Engine::Sqlite) {
      connection_.SetParam(QStringLiteral("Database"), QStringLiteral(":memory:"));
      connection_.SetParam(QStringLiteral("OpenMode"), QStringLiteral("Create"));
      connection_.SetParam(QStringLiteral("User_Name"), kLogin);
      return;
    }
    R01_REQUIRE_PG(owner, "owner");
    R01_REQUIRE_PG(user, "user");
    ASSERT_TRUE(user.contains(QStringLiteral("user=") + kLogin)) << user.toStdString();
    {
      Connection install;
      install.SetParam(QStringLiteral("Database"), owner);
      PgOracleFunctions::Install(dynamic_cast<PgConnection&>(install.EnsureConnected()));
    }
    connection_.SetParam(QStringLiteral("Database"), user);
  }

  // The first column of every row of an Oracle statement, each as eval
  // gives a value, joined by "|"; "error <message>" when it fails.
  std::string column(const QString& sql) {
    Query q(&connection_);
    q.SetSQLText(sql);
    try {
      q.Open();
    } catch (const StatementError& e) {
      return "error " + e.driverMessage().toStdString();
    }
    std::string out;
    for (; !q.Eof(); q.Next()) {
      const Field& f = q.Fields(0);
      if (!out.empty()) out += '|';
      out += f.IsNull() ? std::string("null") : f.AsString().toStdString();
    }
    return out;
  }

  // "null", "error <message>", or the value's text (numbers in shortest form, dates canonical).
  std::string eval(const char* expr) {
    return column(QStringLiteral("SELECT %1 V FROM DUAL").arg(QString::fromUtf8(expr)));
  }

  // The SQLite storage class of an expression's value ("integer", "real", "text", "null").
  std::string sqliteType(const char* expr) {
    return column(QStringLiteral("SELECT typeof(%1) V FROM DUAL").arg(QString::fromUtf8(expr)));
  }

  // Checks what sql gives against an expected text in which %M stands for
  // the year and month of the engine's clock ("2024-07", SYSDATE's), read
  // before and after the statement, so that a month turning in between passes.
  void expectColumn(const QString& sql, const char* expectedText) {
    const QString text = QString::fromUtf8(expectedText);
    if (!text.contains(QStringLiteral("%M"))) return expectResult(column(sql), expectedText);
    const QString before = engineMonth();
    const std::string actual = column(sql);
    const std::string onTurn = QString(text).replace(QStringLiteral("%M"), before).toStdString();
    const std::string expected = QString(text).replace(QStringLiteral("%M"), engineMonth()).toStdString();
    EXPECT_EQ(actual, actual == onTurn ? onTurn : expected);
  }
  void expectValue(const char* expr, const char* expectedText) {
    expectColumn(QStringLiteral("SELECT %1 V FROM DUAL").arg(QString::fromUtf8(expr)), expectedText);
  }

  Connection connection_;

 private:
  QString engineMonth() { return QString::fromStdString(eval("TO_CHAR(SYSDATE, 'YYYY-MM')")); }
};

struct Case {
  const char* expr;
  const char* expected;  // "error <part of the message>", "null", or the text; %M the engine clock's year and month
  const char* sqliteType = nullptr;  // the value's storage class on SQLite, where it is checked
};

TEST_P(OracleFunctionsConformance, GiveTheSameResultsOnEveryEngine) {
  const Case cases[] = {
      // TO_CHAR's default text of numbers and texts
      {"TO_CHAR(15)", "15", "text"},
      {"TO_CHAR(-3)", "-3", "text"},
      {"TO_CHAR(9223372036854775807)", "9223372036854775807", "text"},
      {"TO_CHAR(0.5)", ".5", "text"},
      {"TO_CHAR(-0.25)", "-.25", "text"},
      {"TO_CHAR(1.5)", "1.5", "text"},
      {"TO_CHAR(15.0)", "15", "text"},
      {"TO_CHAR(0.00001)", ".00001", "text"},
      {"TO_CHAR(0.1 + 0.2)", ".3", "text"},
      {"TO_CHAR(1e20)", "100000000000000000000", "text"},
      {"TO_CHAR(-1.5e50)", "-1.5E+50", "text"},
      {"TO_CHAR('abc')", "abc", "text"},
      {"TO_CHAR(NULL)", "null", "null"},
      {"TO_CHAR('')", "null", "null"},
      // number masks
      {"TO_CHAR(1234.5, '9,999.99')", " 1,234.50", "text"},
      {"TO_CHAR(-1234.5, '9,999.99')", "-1,234.50", "text"},
      {"TO_CHAR(5, '9,999')", "     5", "text"},
      {"TO_CHAR(-0.5, '990.00')", "  -0.50", "text"},
      {"TO_CHAR(0.5, '99.99')", "   .50", "text"},
      {"TO_CHAR(0, '999')", "   0", "text"},
      {"TO_CHAR(5, '000')", " 005", "text"},
      {"TO_CHAR(2.675, '9.99')", " 2.68", "text"},
      {"TO_CHAR(1.5, 'FM999.99')", "1.5", "text"},
      {"TO_CHAR(-1.5, 'fm990.00')", "-1.50", "text"},
      {"TO_CHAR(1, 'FM9.99')", "1.", "text"},
      {"TO_CHAR(0, 'FM9.99')", "0.", "text"},
      {"TO_CHAR(12345, '999')", "####", "text"},
      {"TO_CHAR(9.995, '9.99')", "#####", "text"},
      {"TO_CHAR(5, NULL)", "null", "null"},
      {"TO_CHAR(5, '$999')", "error TO_CHAR: format '$999' is not a supported number format"},
      // date formats over dates written as canonical text
      {"TO_CHAR('2024-03-15 08:15:42', 'dd/mm/yyyy hh24:mi')", "15/03/2024 08:15", "text"},
      {"TO_CHAR('2024-03-15 08:15:42', 'YYYY-MM-DD HH24:MI:SS')", "2024-03-15 08:15:42", "text"},
      {"TO_CHAR('2024-03-15', 'DD.MM.YYYY HH24:MI:SS')", "15.03.2024 00:00:00", "text"},
      {"TO_CHAR('2024-03-15 20:05:00', 'HH:MI PM')", "08:05 PM", "text"},
      {"TO_CHAR('2024-03-15 00:05:00', 'hh12 am')", "12 am", "text"},
      {"TO_CHAR('2024-03-15 12:00:00', 'HH AM')", "12 PM", "text"},
      {"TO_CHAR('0987-01-02', 'YYYY/YY \"ok\"')", "0987/87 ok", "text"},
      {"TO_CHAR(NULL, 'YYYY')", "null", "null"},
      {"TO_CHAR('2024-03-15', NULL)", "null", "null"},
      {"TO_CHAR('15/03/2024', 'YYYY')", "error TO_CHAR: '15/03/2024' is not a date"},
      {"TO_CHAR('2024-03-15', 'YYYY-MON')", "error unsupported element 'MON'"},
      {"TO_CHAR('2024-03-15', 'YYYY \"x')", "error unterminated"},
      // TO_DATE, and dates through TO_CHAR and back (the minute format drops the seconds)
      {"TO_DATE('15/03/2024 08:15', 'dd/mm/yyyy hh24:mi')", "2024-03-15 08:15:00", "text"},
      {"TO_DATE('2024-03-15 08:15:42', 'YYYY-MM-DD HH24:MI:SS')", "2024-03-15 08:15:42", "text"},
      {"TO_DATE('5/3/2024', 'dd/mm/yyyy')", "2024-03-05 00:00:00", "text"},
      {"TO_DATE('  15-03-2024', 'dd/mm/yyyy')", "2024-03-15 00:00:00", "text"},
      {"TO_DATE('15/03/2024', 'dd/mm/yyyy hh24:mi')", "2024-03-15 00:00:00", "text"},
      {"TO_DATE('29/02/24', 'dd/mm/yy')", "2024-02-29 00:00:00", "text"},
      // a missing year and month are the current ones (%M: this year and month)
      {"TO_DATE('08:15 PM', 'HH:MI AM')", "%M-01 20:15:00", "text"},
      {"TO_DATE('12:10 a.m.', 'HH12:MI AM')", "%M-01 00:10:00", "text"},
      {"TO_DATE('15/03/2024 08:15 PM', 'dd/mm/yyyy HH:MI AM')", "2024-03-15 20:15:00", "text"},
      {"TO_DATE('15/03/2024 12:10 a.m.', 'dd/mm/yyyy HH12:MI AM')", "2024-03-15 00:10:00", "text"},
      {"TO_DATE('on 15/03/2024', '\"on\" dd/mm/yyyy')", "2024-03-15 00:00:00", "text"},
      {"TO_DATE('2024-03-15')", "2024-03-15 00:00:00", "text"},
      {"TO_DATE('2024-03-15 08:15')", "2024-03-15 08:15:00", "text"},
      {"TO_DATE(NULL, 'dd/mm/yyyy')", "null", "null"},
      {"TO_DATE('', 'dd/mm/yyyy')", "null", "null"},
      {"TO_DATE('15/03/2024', '')", "null", "null"},
      {"TO_DATE(NULL)", "null", "null"},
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
      {"TO_DATE('13:00 PM', 'HH:MI AM')", "error hour"},
      {"TO_DATE('08:00 XM', 'HH:MI AM')", "error AM or PM"},
      {"TO_DATE('15/03/2024 08:15', 'dd/mm/yyyy')", "error goes on after the format ends ('08:15')"},
      {"TO_DATE('15032024', 'dd/mm/yyyy')", "error a separator is expected at position 3"},
      {"TO_DATE('abc', 'dd/mm/yyyy')", "error a number for DD is expected at position 1"},
      {"TO_DATE('   ', 'dd/mm/yyyy')", "error no date"},
      // a format that cannot read: an error for a text, nothing for none
      {"TO_DATE('15/03/2024', 'dd/mon/yyyy')", "error unsupported element 'mon'"},
      {"TO_DATE('', 'dd/mon/yyyy')", "null", "null"},
      {"TO_DATE('15/03/2024/15', 'dd/mm/yyyy/dd')", "error twice"},
      {"TO_DATE('08 PM', 'HH24 PM')", "error HH24"},
      {"TO_DATE('15/03/2024', 'dd/mon/yyyy')", "error 'mon'"},
      {"TO_DATE('15.03.2024')", "error TO_DATE: '15.03.2024' is not a date of the form"},
      {"TO_CHAR(TO_DATE('15/03/2024 08:15', 'dd/mm/yyyy hh24:mi'), 'dd/mm/yyyy hh24:mi')", "15/03/2024 08:15", "text"},
      {"TO_CHAR(TO_DATE('29/02/2024 23:59', 'dd/mm/yyyy hh24:mi'), 'dd/mm/yyyy hh24:mi')", "29/02/2024 23:59", "text"},
      {"TO_CHAR(TO_DATE('2024-12-31 23:59:59', 'YYYY-MM-DD HH24:MI:SS'), 'YYYY-MM-DD HH24:MI:SS')",
       "2024-12-31 23:59:59", "text"},
      {"TO_CHAR(TO_DATE('0001-01-01 00:00:00', 'YYYY-MM-DD HH24:MI:SS'), 'YYYY-MM-DD HH24:MI:SS')",
       "0001-01-01 00:00:00", "text"},
      {"TO_DATE(TO_CHAR('2024-03-15 08:15:42', 'dd/mm/yyyy hh24:mi'), 'dd/mm/yyyy hh24:mi')", "2024-03-15 08:15:00",
       "text"},
      // TRIM, UPPER, LOWER, LIKE (which tells case apart)
      {"TRIM('  ab c  ')", "ab c", "text"},
      {"TRIM('\ta ')", "\ta", "text"},
      {"TRIM(0.5)", ".5", "text"},
      {"TRIM(-7)", "-7", "text"},
      {"TRIM('   ')", "null", "null"},
      {"TRIM('')", "null", "null"},
      {"TRIM(NULL)", "null", "null"},
      {"UPPER('são joão')", "SÃO JOÃO", "text"},
      {"LOWER('AÇÚCAR Ñ')", "açúcar ñ", "text"},
      {"UPPER(NULL)", "null", "null"},
      {"CASE WHEN UPPER('SÃO') = UPPER('são') THEN 1 ELSE 0 END", "1", "integer"},
      {"CASE WHEN 'São Paulo' LIKE 'são%' THEN 1 ELSE 0 END", "0", "integer"},
      {"CASE WHEN 'São Paulo' LIKE 'São%' THEN 1 ELSE 0 END", "1", "integer"},
      {"CASE WHEN 'abc' LIKE 'ABC' THEN 1 ELSE 0 END", "0", "integer"},
      {"CASE WHEN UPPER('abc') LIKE 'ABC' THEN 1 ELSE 0 END", "1", "integer"},
      // SUBSTR
      {"SUBSTR('abcdef', 2, 3)", "bcd", "text"},
      {"SUBSTR('abcdef', 1)", "abcdef", "text"},
      {"SUBSTR('abcdef', 0, 2)", "ab", "text"},
      {"SUBSTR('abcdef', 6)", "f", "text"},
      {"SUBSTR('abcdef', 7)", "null", "null"},
      {"SUBSTR('abcdef', -2)", "ef", "text"},
      {"SUBSTR('abcdef', -6, 1)", "a", "text"},
      {"SUBSTR('abcdef', -7)", "null", "null"},
      {"SUBSTR('abcdef', 5, 10)", "ef", "text"},
      {"SUBSTR('abcdef', 1, 6)", "abcdef", "text"},
      {"SUBSTR('abcdef', 0, 200)", "abcdef", "text"},
      {"SUBSTR('abcdef', 1, 5)", "abcde", "text"},
      {"SUBSTR('äöü€x', 1, 4)", "äöü€", "text"},
      {"SUBSTR('äöü€x', 1, 11)", "äöü€x", "text"},
      {"SUBSTR('äöü€x', 2, 2)", "öü", "text"},
      {"SUBSTR('äöü€x', -2, 1)", "€", "text"},
      {"SUBSTR(12345, 1, 200)", "12345", "text"},
      {"SUBSTR(12345, 2, 2)", "23", "text"},
      {"SUBSTR(0.25, 1, 2)", ".2", "text"},
      {"SUBSTR('abcdef', 2, 0)", "null", "null"},
      {"SUBSTR('abcdef', 2, -1)", "null", "null"},
      {"SUBSTR('abcdef', 2.9, 1.9)", "b", "text"},
      {"SUBSTR('abcdef', '3', 1)", "c", "text"},
      {"SUBSTR(NULL, 1)", "null", "null"},
      {"SUBSTR('', 1)", "null", "null"},
      {"SUBSTR('abc', NULL)", "null", "null"},
      {"SUBSTR('abc', 1, NULL)", "null", "null"},
      // ROUND, halves away from zero
      {"ROUND(2.5)", "3", "integer"},
      {"ROUND(-2.5)", "-3", "integer"},
      {"ROUND(2.49)", "2", "integer"},
      {"ROUND(-0.4)", "0", "integer"},
      {"ROUND(2.675, 2)", "2.68", "real"},
      {"ROUND(-2.675, 2)", "-2.68", "real"},
      {"ROUND(1.005, 2)", "1.01", "real"},
      {"ROUND(1.15 * 3, 1)", "3.5", "real"},
      {"ROUND(9.995, 2)", "10", "real"},
      {"ROUND(1e15 + 0.5)", "1000000000000001", "integer"},
      {"ROUND(2.45, 1.9)", "2.5", "real"},
      {"ROUND(1234.5678, -2)", "1200", "integer"},
      {"ROUND(1250, -2)", "1300", "integer"},
      {"ROUND(-1250, -2)", "-1300", "integer"},
      {"ROUND(49, -2)", "0", "integer"},
      {"ROUND(15, 1)", "15", "integer"},
      // beyond a whole number's range: a double on both engines (Oracle: 9223372036854775810)
      {"ROUND(9223372036854775807, -1)", "9223372036854775808", "real"},
      {"ROUND('2.5')", "3", "integer"},
      {"ROUND(NULL)", "null", "null"},
      {"ROUND('')", "null", "null"},
      {"ROUND(2.5, NULL)", "null", "null"},
      {"ROUND('2024-03-15')", "error ROUND: '2024-03-15' is not a number"},
      // the session's user, upper-case
      {"USER", "R01_USER", "text"},

  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expr);
    expectValue(c.expr, c.expected);
    if (GetParam() == Engine::Sqlite && c.sqliteType) {
      EXPECT_EQ(sqliteType(c.expr), c.sqliteType);
    }
  }
}

// A format is read once per statement while it stays the same; one that
// changes from row to row is read anew on each row.
TEST_P(OracleFunctionsConformance, DateFormatsPerRow) {
  const QString rows = QStringLiteral(
      " FROM (SELECT 1 N, '2024-03-15 08:15:42' D, 'YYYY' F, '15/03/2024' T FROM DUAL"
      " UNION ALL SELECT 2, '2024-04-16 09:00:00', 'HH24:MI', '08:15' FROM DUAL"
      " UNION ALL SELECT 3, '2024-05-17 10:30:00', 'YYYY', '01/01/2023' FROM DUAL) R ORDER BY R.N");
  const Case cases[] = {
      {"TO_CHAR(R.D, R.F)", "2024|09:00|2024"},
      {"TO_CHAR(R.D, 'dd/mm')", "15/03|16/04|17/05"},
      {"TO_DATE(R.T, CASE WHEN R.F = 'YYYY' THEN 'dd/mm/yyyy' ELSE 'hh24:mi' END)",
       "2024-03-15 00:00:00|%M-01 08:15:00|2023-01-01 00:00:00"},
      {"TO_DATE(SUBSTR(R.D, 1, 10), 'yyyy-mm-dd')", "2024-03-15 00:00:00|2024-04-16 00:00:00|2024-05-17 00:00:00"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expr);
    expectColumn(QStringLiteral("SELECT %1 V").arg(QString::fromUtf8(c.expr)) + rows, c.expected);
  }
}

// The machine's time zone for one test, restored after.
class TimeZone {
 public:
  explicit TimeZone(const char* zone) : old_(qgetenv("TZ")), had_(qEnvironmentVariableIsSet("TZ")) {
    qputenv("TZ", zone);
    tzset();
  }
  ~TimeZone() {
    if (had_)
      qputenv("TZ", old_);
    else
      qunsetenv("TZ");
    tzset();
  }
  TimeZone(const TimeZone&) = delete;
  TimeZone& operator=(const TimeZone&) = delete;

 private:
  QByteArray old_;
  bool had_;
};

// Dates are wall-clock values: a midnight that a daylight-saving change
// skipped in the machine's zone (São Paulo, 2018-11-04 00:00 -> 01:00) is
// read, stored, handed over and formatted as it is, never voided or shifted.
TEST_P(OracleFunctionsConformance, DatesInADaylightSavingGapOfTheMachinesZoneStayAsTheyAre) {
  const TimeZone zone("America/Sao_Paulo");
  const Case cases[] = {
      {"TO_DATE('04/11/2018 00:30', 'DD/MM/YYYY HH24:MI')", "2018-11-04 00:30:00", "text"},
      {"TO_CHAR('2018-11-04 00:15:59', 'DD/MM/YYYY HH24:MI')", "04/11/2018 00:15", "text"},
      {"TO_CHAR(TO_DATE('2018-11-04 00:00'), 'YYYY-MM-DD HH24:MI:SS')", "2018-11-04 00:00:00", "text"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expr);
    expectValue(c.expr, c.expected);
    if (GetParam() == Engine::Sqlite) {
      EXPECT_EQ(sqliteType(c.expr), c.sqliteType);
    }
  }
}

// Where the engines still give different answers for the same Oracle text;
// each is a difference to remove, pinned here so that it cannot grow
// unseen. Oracle's own answer is in the comment.
TEST_P(OracleFunctionsConformance, WhereTheEnginesStillPart) {
  const struct {
    const char* expr;
    const char* sqlite;  // as for Case::expected
    const char* pg;
  } cases[] = {
      // The division is the engine's: a double on SQLite (TO_CHAR keeps 15
      // significant digits), a numeric of 20 decimals on the server; Oracle
      // gives .3333333333333333333333333333333333333333 (40 digits).
      {"TO_CHAR(1.0 / 3)", ".333333333333333", ".33333333333333333333"},
      // Not Oracle SQL: a binary value to SQLite, a bit string to the server.
      {"TO_CHAR(x'00')", "error TO_CHAR: a binary value is not supported",
       "error function ora.to_char(bit) does not exist"},
      // The server reads the position before ORA.SUBSTR runs, so its error
      // does not name the function (Oracle: ORA-01722 invalid number).
      {"SUBSTR('abcdef', 'x')", "error SUBSTR: 'x' is not a number",
       "error invalid input syntax for type numeric: \"x\""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.expr);
    expectValue(c.expr, GetParam() == Engine::Sqlite ? c.sqlite : c.pg);
  }
  if (GetParam() == Engine::Sqlite) {
    EXPECT_EQ(sqliteType("TO_CHAR(1.0 / 3)"), "text");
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
