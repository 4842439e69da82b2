#include <gtest/gtest.h>
#include <sqlite3.h>

#include <charconv>
#include <string>
#include <vector>

#include "DataError.h"
#include "SqliteOracleFunctions.h"

using r01::data::DataError;
using r01::data::SqliteOracleFunctions;

namespace {

// One expression and what SELECT gives for it: "null", "integer 3",
// "real 2.68" (shortest form), "text abc", or "error <part of the message>".
struct Case {
  const char* expr;
  const char* expected;
};

class SqliteOracleFunctionsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(sqlite3_open(":memory:", &db_), SQLITE_OK);
    context_.user = QStringLiteral("report_user");
    context_.clock = [] { return QDateTime(QDate(2024, 7, 9), QTime(14, 5, 30, 750)); };
    SqliteOracleFunctions::install(db_, &context_);
  }
  void TearDown() override { sqlite3_close(db_); }

  std::string eval(const std::string& expr) {
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db_, ("SELECT " + expr).c_str(), -1, &stmt, nullptr) != SQLITE_OK)
      return std::string("prepare failed: ") + sqlite3_errmsg(db_);
    std::string out;
    if (sqlite3_step(stmt) != SQLITE_ROW) {
      out = std::string("error ") + sqlite3_errmsg(db_);
    } else {
      switch (sqlite3_column_type(stmt, 0)) {
        case SQLITE_NULL: out = "null"; break;
        case SQLITE_INTEGER: out = "integer " + std::to_string(sqlite3_column_int64(stmt, 0)); break;
        case SQLITE_FLOAT: {
          char buf[32];
          const auto res = std::to_chars(buf, buf + sizeof buf, sqlite3_column_double(stmt, 0));
          out = "real " + std::string(buf, res.ptr);
          break;
        }
        default: out = "text " + std::string(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0))); break;
      }
    }
    sqlite3_finalize(stmt);
    return out;
  }

  void check(const std::vector<Case>& cases) {
    for (const Case& c : cases) {
      SCOPED_TRACE(c.expr);
      const std::string actual = eval(c.expr);
      const std::string expected = c.expected;
      if (expected.rfind("error ", 0) == 0) {
        EXPECT_EQ(actual.rfind("error ", 0), 0u) << actual;
        EXPECT_NE(actual.find(expected.substr(6)), std::string::npos) << actual;
      } else {
        EXPECT_EQ(actual, expected);
      }
    }
  }

  sqlite3* db_ = nullptr;
  SqliteOracleFunctions::Context context_;
};

TEST_F(SqliteOracleFunctionsTest, SessionFunctions) {
  check({{"ORA_SYSDATE()", "text 2024-07-09 14:05:30"}, {"ORA_USER()", "text REPORT_USER"}});
  context_.user = QStringLiteral("jürgen");
  check({{"ORA_USER()", "text JÜRGEN"}});
  context_.user.clear();
  check({{"ORA_USER()", "null"}});
}

TEST_F(SqliteOracleFunctionsTest, ToCharDefaultNumberText) {
  check({
      {"TO_CHAR(15)", "text 15"},
      {"TO_CHAR(-3)", "text -3"},
      {"TO_CHAR(9223372036854775807)", "text 9223372036854775807"},
      {"TO_CHAR(0.5)", "text .5"},
      {"TO_CHAR(-0.25)", "text -.25"},
      {"TO_CHAR(1.5)", "text 1.5"},
      {"TO_CHAR(15.0)", "text 15"},
      {"TO_CHAR(0.00001)", "text .00001"},
      {"TO_CHAR(0.1 + 0.2)", "text .3"},
      {"TO_CHAR(1.0 / 3)", "text .333333333333333"},
      {"TO_CHAR(1e20)", "text 100000000000000000000"},
      {"TO_CHAR(-1.5e50)", "text -1.5E+50"},
      {"TO_CHAR('abc')", "text abc"},
      {"TO_CHAR(NULL)", "null"},
      {"TO_CHAR('')", "null"},
      {"TO_CHAR(x'00')", "error binary"},
  });
}

TEST_F(SqliteOracleFunctionsTest, ToCharNumberMask) {
  check({
      {"TO_CHAR(1234.5, '9,999.99')", "text  1,234.50"},
      {"TO_CHAR(-1234.5, '9,999.99')", "text -1,234.50"},
      {"TO_CHAR(5, '9,999')", "text      5"},
      {"TO_CHAR(-0.5, '990.00')", "text   -0.50"},
      {"TO_CHAR(0.5, '99.99')", "text    .50"},
      {"TO_CHAR(0, '999')", "text    0"},
      {"TO_CHAR(5, '000')", "text  005"},
      {"TO_CHAR(2.675, '9.99')", "text  2.68"},
      {"TO_CHAR(1.5, 'FM999.99')", "text 1.5"},
      {"TO_CHAR(-1.5, 'fm990.00')", "text -1.50"},
      {"TO_CHAR(1, 'FM9.99')", "text 1."},
      {"TO_CHAR(0, 'FM9.99')", "text 0."},
      {"TO_CHAR(12345, '999')", "text ####"},
      {"TO_CHAR(9.995, '9.99')", "text #####"},
      {"TO_CHAR(5, NULL)", "null"},
      {"TO_CHAR(5, '$999')", "error '$999'"},
  });
}

TEST_F(SqliteOracleFunctionsTest, ToCharDate) {
  check({
      {"TO_CHAR('2024-03-15 08:15:42', 'dd/mm/yyyy hh24:mi')", "text 15/03/2024 08:15"},
      {"TO_CHAR('2024-03-15 08:15:42', 'YYYY-MM-DD HH24:MI:SS')", "text 2024-03-15 08:15:42"},
      {"TO_CHAR('2024-03-15', 'DD.MM.YYYY HH24:MI:SS')", "text 15.03.2024 00:00:00"},
      {"TO_CHAR('2024-03-15 20:05:00', 'HH:MI PM')", "text 08:05 PM"},
      {"TO_CHAR('2024-03-15 00:05:00', 'hh12 am')", "text 12 am"},
      {"TO_CHAR('2024-03-15 12:00:00', 'HH AM')", "text 12 PM"},
      {"TO_CHAR('0987-01-02', 'YYYY/YY \"ok\"')", "text 0987/87 ok"},
      {"TO_CHAR(NULL, 'YYYY')", "null"},
      {"TO_CHAR('2024-03-15', NULL)", "null"},
      {"TO_CHAR('15/03/2024', 'YYYY')", "error '15/03/2024'"},
      {"TO_CHAR('2024-03-15', 'YYYY-MON')", "error 'MON'"},
      {"TO_CHAR('2024-03-15', 'YYYY \"x')", "error unterminated"},
  });
}

TEST_F(SqliteOracleFunctionsTest, ToDate) {
  // The clock stands at 2024-07-09: missing year and month come from it.
  check({
      {"TO_DATE('15/03/2024 08:15', 'dd/mm/yyyy hh24:mi')", "text 2024-03-15 08:15:00"},
      {"TO_DATE('2024-03-15 08:15:42', 'YYYY-MM-DD HH24:MI:SS')", "text 2024-03-15 08:15:42"},
      {"TO_DATE('5/3/2024', 'dd/mm/yyyy')", "text 2024-03-05 00:00:00"},
      {"TO_DATE('  15-03-2024', 'dd/mm/yyyy')", "text 2024-03-15 00:00:00"},
      {"TO_DATE('15/03/2024', 'dd/mm/yyyy hh24:mi')", "text 2024-03-15 00:00:00"},
      {"TO_DATE('29/02/24', 'dd/mm/yy')", "text 2024-02-29 00:00:00"},
      {"TO_DATE('08:15 PM', 'HH:MI AM')", "text 2024-07-01 20:15:00"},
      {"TO_DATE('12:10 a.m.', 'HH12:MI AM')", "text 2024-07-01 00:10:00"},
      {"TO_DATE('on 15/03/2024', '\"on\" dd/mm/yyyy')", "text 2024-03-15 00:00:00"},
      {"TO_DATE('2024-03-15')", "text 2024-03-15 00:00:00"},
      {"TO_DATE('2024-03-15 08:15')", "text 2024-03-15 08:15:00"},
      {"TO_DATE(NULL, 'dd/mm/yyyy')", "null"},
      {"TO_DATE('', 'dd/mm/yyyy')", "null"},
      {"TO_DATE('15/03/2024', '')", "null"},
      {"TO_DATE(NULL)", "null"},
      {"TO_DATE('31/04/2024', 'dd/mm/yyyy')", "error '31/04/2024' does not match the format 'dd/mm/yyyy'"},
      {"TO_DATE('29/02/2023', 'dd/mm/yyyy')", "error day"},
      {"TO_DATE('15/13/2024', 'dd/mm/yyyy')", "error month"},
      {"TO_DATE('01/01/0000', 'dd/mm/yyyy')", "error year"},
      {"TO_DATE('15/03/2024 24:00', 'dd/mm/yyyy hh24:mi')", "error hour"},
      {"TO_DATE('15/03/2024 08:60', 'dd/mm/yyyy hh24:mi')", "error minutes"},
      {"TO_DATE('15/03/2024 08:15:60', 'dd/mm/yyyy hh24:mi:ss')", "error seconds"},
      {"TO_DATE('13:00 PM', 'HH:MI AM')", "error hour"},
      {"TO_DATE('08:00 XM', 'HH:MI AM')", "error AM or PM"},
      {"TO_DATE('15/03/2024 08:15', 'dd/mm/yyyy')", "error goes on after the format ends ('08:15')"},
      {"TO_DATE('15032024', 'dd/mm/yyyy')", "error separator"},
      {"TO_DATE('abc', 'dd/mm/yyyy')", "error DD"},
      {"TO_DATE('   ', 'dd/mm/yyyy')", "error no date"},
      {"TO_DATE('15/03/2024/15', 'dd/mm/yyyy/dd')", "error twice"},
      {"TO_DATE('08 PM', 'HH24 PM')", "error HH24"},
      {"TO_DATE('15/03/2024', 'dd/mon/yyyy')", "error 'mon'"},
      {"TO_DATE('15.03.2024')", "error '15.03.2024'"},
  });
}

// A format is parsed once per statement while it stays the same; one that
// changes from row to row is read anew on each row.
TEST_F(SqliteOracleFunctionsTest, DateFormatsPerRow) {
  const std::string rows =
      " FROM (VALUES ('2024-03-15 08:15:42', 'YYYY', '15/03/2024'), ('2024-04-16 09:00:00', 'HH24:MI', '08:15'),"
      " ('2024-05-17 10:30:00', 'YYYY', '01/01/2023'))";
  check({
      {("group_concat(TO_CHAR(column1, column2), '|')" + rows).c_str(), "text 2024|09:00|2024"},
      {("group_concat(TO_CHAR(column1, 'dd/mm'), '|')" + rows).c_str(), "text 15/03|16/04|17/05"},
      {("group_concat(TO_DATE(column3, CASE WHEN column2 = 'YYYY' THEN 'dd/mm/yyyy' ELSE 'hh24:mi' END), '|')" + rows)
           .c_str(),
       "text 2024-03-15 00:00:00|2024-07-01 08:15:00|2023-01-01 00:00:00"},
      {("group_concat(TO_DATE(substr(column1, 1, 10), 'yyyy-mm-dd'), '|')" + rows).c_str(),
       "text 2024-03-15 00:00:00|2024-04-16 00:00:00|2024-05-17 00:00:00"},
  });
}

TEST_F(SqliteOracleFunctionsTest, DateRoundTrips) {
  check({
      {"TO_CHAR(TO_DATE('15/03/2024 08:15', 'dd/mm/yyyy hh24:mi'), 'dd/mm/yyyy hh24:mi')", "text 15/03/2024 08:15"},
      {"TO_CHAR(TO_DATE('29/02/2024 23:59', 'dd/mm/yyyy hh24:mi'), 'dd/mm/yyyy hh24:mi')", "text 29/02/2024 23:59"},
      {"TO_CHAR(TO_DATE('2024-12-31 23:59:59', 'YYYY-MM-DD HH24:MI:SS'), 'YYYY-MM-DD HH24:MI:SS')",
       "text 2024-12-31 23:59:59"},
      {"TO_CHAR(TO_DATE('0001-01-01 00:00:00', 'YYYY-MM-DD HH24:MI:SS'), 'YYYY-MM-DD HH24:MI:SS')",
       "text 0001-01-01 00:00:00"},
      // The minute format drops the seconds.
      {"TO_DATE(TO_CHAR('2024-03-15 08:15:42', 'dd/mm/yyyy hh24:mi'), 'dd/mm/yyyy hh24:mi')",
       "text 2024-03-15 08:15:00"},
  });
}

TEST_F(SqliteOracleFunctionsTest, Trim) {
  check({
      {"ORA_TRIM('  ab c  ')", "text ab c"},
      {"ORA_TRIM(char(9) || 'a ')", "text \ta"},
      {"ORA_TRIM(0.5)", "text .5"},
      {"ORA_TRIM(-7)", "text -7"},
      {"ORA_TRIM('   ')", "null"},
      {"ORA_TRIM('')", "null"},
      {"ORA_TRIM(NULL)", "null"},
  });
}

TEST_F(SqliteOracleFunctionsTest, CaseOfEveryLetterAndCaseSensitiveLike) {
  check({
      {"UPPER('são joão')", "text SÃO JOÃO"},
      {"LOWER('AÇÚCAR Ñ')", "text açúcar ñ"},
      {"UPPER(NULL)", "null"},
      {"UPPER('SÃO') = UPPER('são')", "integer 1"},
      {"'São Paulo' LIKE 'são%'", "integer 0"},
      {"'São Paulo' LIKE 'São%'", "integer 1"},
      {"'abc' LIKE 'ABC'", "integer 0"},
      {"UPPER('abc') LIKE 'ABC'", "integer 1"},
  });
}

TEST_F(SqliteOracleFunctionsTest, Substr) {
  check({
      {"ORA_SUBSTR('abcdef', 2, 3)", "text bcd"},
      {"ORA_SUBSTR('abcdef', 1)", "text abcdef"},
      {"ORA_SUBSTR('abcdef', 0, 2)", "text ab"},
      {"ORA_SUBSTR('abcdef', 6)", "text f"},
      {"ORA_SUBSTR('abcdef', 7)", "null"},
      {"ORA_SUBSTR('abcdef', -2)", "text ef"},
      {"ORA_SUBSTR('abcdef', -6, 1)", "text a"},
      {"ORA_SUBSTR('abcdef', -7)", "null"},
      {"ORA_SUBSTR('abcdef', 5, 10)", "text ef"},
      {"ORA_SUBSTR('abcdef', 1, 6)", "text abcdef"},
      {"ORA_SUBSTR('abcdef', 0, 200)", "text abcdef"},
      {"ORA_SUBSTR('abcdef', 1, 5)", "text abcde"},
      {"ORA_SUBSTR('äöü€x', 1, 4)", "text äöü€"},
      {"ORA_SUBSTR('äöü€x', 1, 11)", "text äöü€x"},
      {"ORA_SUBSTR(12345, 1, 200)", "text 12345"},
      {"ORA_SUBSTR('abcdef', 2, 0)", "null"},
      {"ORA_SUBSTR('abcdef', 2, -1)", "null"},
      {"ORA_SUBSTR('abcdef', 2.9, 1.9)", "text b"},
      {"ORA_SUBSTR('abcdef', '3', 1)", "text c"},
      {"ORA_SUBSTR('äöü€x', 2, 2)", "text öü"},
      {"ORA_SUBSTR('äöü€x', -2, 1)", "text €"},
      {"ORA_SUBSTR(12345, 2, 2)", "text 23"},
      {"ORA_SUBSTR(0.25, 1, 2)", "text .2"},
      {"ORA_SUBSTR(NULL, 1)", "null"},
      {"ORA_SUBSTR('', 1)", "null"},
      {"ORA_SUBSTR('abc', NULL)", "null"},
      {"ORA_SUBSTR('abc', 1, NULL)", "null"},
      {"ORA_SUBSTR('abcdef', 'x')", "error 'x' is not a number"},
  });
}

TEST_F(SqliteOracleFunctionsTest, Round) {
  check({
      {"ORA_ROUND(2.5)", "integer 3"},
      {"ORA_ROUND(-2.5)", "integer -3"},
      {"ORA_ROUND(2.49)", "integer 2"},
      {"ORA_ROUND(-0.4)", "integer 0"},
      {"ORA_ROUND(2.675, 2)", "real 2.68"},
      {"ORA_ROUND(-2.675, 2)", "real -2.68"},
      {"ORA_ROUND(1.005, 2)", "real 1.01"},
      {"ORA_ROUND(1.15 * 3, 1)", "real 3.5"},
      {"ORA_ROUND(9.995, 2)", "real 10"},
      {"ORA_ROUND(1e15 + 0.5)", "integer 1000000000000001"},
      {"ORA_ROUND(2.45, 1.9)", "real 2.5"},
      {"ORA_ROUND(1234.5678, -2)", "integer 1200"},
      {"ORA_ROUND(1250, -2)", "integer 1300"},
      {"ORA_ROUND(-1250, -2)", "integer -1300"},
      {"ORA_ROUND(49, -2)", "integer 0"},
      {"ORA_ROUND(15, 1)", "integer 15"},
      {"ORA_ROUND(9223372036854775807, -1)", "real 9223372036854775808"},
      {"ORA_ROUND('2.5')", "integer 3"},
      {"ORA_ROUND(NULL)", "null"},
      {"ORA_ROUND('')", "null"},
      {"ORA_ROUND(2.5, NULL)", "null"},
      {"ORA_ROUND('2024-03-15')", "error '2024-03-15' is not a number"},
  });
}

TEST_F(SqliteOracleFunctionsTest, OnlyPureFunctionsMayIndex) {
  // The engine refuses non-deterministic functions in index expressions.
  ASSERT_EQ(sqlite3_exec(db_, "CREATE TABLE t(a TEXT)", nullptr, nullptr, nullptr), SQLITE_OK);
  const std::vector<std::pair<const char*, bool>> cases{
      {"ORA_SUBSTR(a, 1, 2)", true}, {"TO_CHAR(a, 'YYYY')", true},        {"ORA_ROUND(a)", true},
      {"ORA_SYSDATE()", false},      {"TO_DATE(a, 'dd/mm/yyyy')", false}, {"ORA_USER()", false},
  };
  int n = 0;
  for (const auto& [expr, allowed] : cases) {
    SCOPED_TRACE(expr);
    const std::string sql = "CREATE INDEX i" + std::to_string(++n) + " ON t(" + expr + ")";
    EXPECT_EQ(sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK, allowed) << sqlite3_errmsg(db_);
  }
}

TEST(SqliteOracleFunctionsInstall, RejectsMissingConnection) {
  EXPECT_THROW(SqliteOracleFunctions::install(nullptr, nullptr), DataError);
}

}  // namespace

namespace {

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
// read, stored and formatted as it is, never voided or shifted.
TEST_F(SqliteOracleFunctionsTest, DatesInADaylightSavingGapOfTheMachinesZoneStayAsTheyAre) {
  const TimeZone zone("America/Sao_Paulo");
  check({
      {"TO_DATE('04/11/2018 00:30', 'DD/MM/YYYY HH24:MI')", "text 2018-11-04 00:30:00"},
      {"TO_CHAR('2018-11-04 00:15:59', 'DD/MM/YYYY HH24:MI')", "text 04/11/2018 00:15"},
      {"TO_CHAR(TO_DATE('2018-11-04 00:00'), 'YYYY-MM-DD HH24:MI:SS')", "text 2018-11-04 00:00:00"},
  });
}

}  // namespace
