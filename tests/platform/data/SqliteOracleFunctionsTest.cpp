// What only the SQLite registration of the Oracle built-ins has, called
// straight on the engine: the session context (user and clock) behind
// ORA_USER() and ORA_SYSDATE(), which functions may index, and a missing
// connection. The functions' results, on SQLite and on the server alike,
// are OracleFunctionsConformanceTest's one table of cases.

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <charconv>
#include <string>
#include <vector>

#include "platform/data/DataError.h"
#include "platform/data/SqliteOracleFunctions.h"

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
