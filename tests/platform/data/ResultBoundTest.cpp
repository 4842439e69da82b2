// The bounds on a result's memory, on SQLite and on the private PostgreSQL
// server (CTest fixture pg): a result within the byte bound reads whole, one
// passing it (set through the connection's MaxResultBytes or the query's
// MaxBytes) fails naming the bound and leaves the session ready for the next
// statement, and the row bound still stops a result without end.
#include "platform/data/Connection.h"
#include "platform/data/DataError.h"
#include "platform/data/PgConnection.h"
#include "platform/data/Query.h"
#include "tests/support/PgTestServer.h"

#include <gtest/gtest.h>

using namespace r01::data;

namespace {

enum class Engine { Sqlite, Pg };

// A hundred characters: rows of the results below hold this and their number.
const QString kPad(100, u'x');

// "with recursive" numbers 1..rows (without end when rows is 0) with a text of
// about 100 characters each, in the text both dialects take.
QString numbered(int rows) {
  return QStringLiteral(
             "with recursive c(n) as (select 1 union all select n + 1 from c%1) select n, '%2' || n t "
             "from c")
      .arg(rows ? QStringLiteral(" where n < %1").arg(rows) : QString(), kPad);
}

class ResultBound : public ::testing::TestWithParam<Engine> {
 protected:
  void SetUp() override {
    if (GetParam() == Engine::Sqlite) {
      connection_.SetParam(QStringLiteral("Database"), QStringLiteral(":memory:"));
    } else {
      R01_REQUIRE_PG(text, "user");
      connection_.SetParam(QStringLiteral("Database"), text);
    }
    connection_.MapRules = standardMapRules();
  }

  // Reads sql whole: the rows as "N/T" texts.
  static QStringList rows(Query& q) {
    QStringList out;
    for (q.First(); !q.Eof(); q.Next()) out << q.Fields(0).AsString() + u'/' + q.Fields(1).AsString();
    return out;
  }

  // The session answers the next statements: a short query, and one that
  // runs a while on the server (a late cancel would stop it).
  void expectSessionReady() {
    Query next(&connection_);
    next.SetSQLText(QStringLiteral("select 7 s from dual"));
    ASSERT_NO_THROW(next.Open());
    EXPECT_EQ(next.Fields(0).AsInteger(), 7);
    Query longer(&connection_);
    longer.SetSQLText(numbered(300000) + QStringLiteral(" where n = 300000"));
    ASSERT_NO_THROW(longer.Open());
    EXPECT_EQ(longer.Fields(0).AsInteger(), 300000);
  }

  Connection connection_;
};

INSTANTIATE_TEST_SUITE_P(Engines, ResultBound, ::testing::Values(Engine::Sqlite, Engine::Pg),
                         [](const ::testing::TestParamInfo<Engine>& info) {
                           return info.param == Engine::Sqlite ? std::string("Sqlite") : std::string("Pg");
                         });

TEST_P(ResultBound, AResultWithinTheBoundReadsWholeAndAnyOtherFailsNamingItAndTheSessionGoesOn) {
  const struct Case {
    const char* label;
    int rows;
    const char* setting;  // MaxResultBytes of the connection (nullptr: none)
    qint64 maxBytes;      // Query::MaxBytes (0: none)
    qint64 maxRows;       // Query::MaxRows (0: none)
    const char* error;    // nullptr: reads whole
  } cases[] = {
      {"default bound", 20000, nullptr, 0, 0, nullptr},
      {"within a set bound", 5000, "4M", 0, 0, nullptr},
      {"within the query's bound", 5000, nullptr, 4 << 20, 0, nullptr},
      {"within both bounds", 3, nullptr, 0, 3, nullptr},
      {"past the connection's bound", 200000, "1M", 0, 0,
       "The result needs more than 1 MiB of memory, the most a query may hold here (MaxResultBytes"},
      {"past the query's bound", 200000, "64M", 1 << 20, 0, "needs more than 1 MiB of memory"},
      {"past a bound in bytes", 200000, "1000000", 0, 0, "needs more than 1000000 bytes of memory"},
      {"past the row bound", 2000, nullptr, 0, 1000, "The result holds more than 1000 rows"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    if (c.setting)
      connection_.SetParam(QStringLiteral("MaxResultBytes"), QString::fromLatin1(c.setting));
    else
      connection_.RemoveParam(QStringLiteral("MaxResultBytes"));
    Query q(&connection_);
    q.SetSQLText(numbered(c.rows));
    q.MaxBytes = c.maxBytes;
    q.MaxRows = c.maxRows;
    if (!c.error) {
      q.Open();
      const QStringList got = rows(q);
      ASSERT_EQ(got.size(), c.rows);
      for (int n = 1; n <= c.rows; ++n)
        ASSERT_EQ(got[n - 1].toStdString(), (QString::number(n) + u'/' + kPad + QString::number(n)).toStdString());
    } else {
      try {
        q.Open();
        ADD_FAILURE() << "read " << q.RecordCount() << " rows";
      } catch (const StatementError& e) {
        EXPECT_TRUE(e.message().contains(QString::fromLatin1(c.error))) << e.message().toStdString();
        EXPECT_EQ(e.statement(), numbered(c.rows)) << "the error names the statement";
      }
      EXPECT_FALSE(q.Active());
    }
    expectSessionReady();
  }
}

// A result without end stops at either bound (on the server, the statement
// is cancelled), and the session goes on.
TEST_P(ResultBound, EndlessResultStopsAtEitherBound) {
  const struct Case {
    const char* label;
    qint64 maxBytes;
    qint64 maxRows;
    const char* error;
  } cases[] = {
      {"byte bound", 2 << 20, 0, "The result needs more than 2 MiB of memory"},
      {"row bound", 0, 1000, "The result holds more than 1000 rows"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    Query q(&connection_);
    q.SetSQLText(numbered(0));
    q.MaxBytes = c.maxBytes;
    q.MaxRows = c.maxRows;
    try {
      q.Open();
      ADD_FAILURE() << "an endless result was read";
    } catch (const StatementError& e) {
      EXPECT_TRUE(e.message().contains(QString::fromLatin1(c.error))) << e.message().toStdString();
    }
    expectSessionReady();
  }
}

// Texts count by what they hold, not only their cells: 200 rows of 10,000
// characters hold 4 MB in UTF-16, so they pass 3 MiB and fit in 5 MiB.
TEST_P(ResultBound, TextsCountByTheirLength) {
  const QString sql = QStringLiteral(
                          "with recursive c(n) as (select 1 union all select n + 1 from c where n < 200) "
                          "select n, '%1' || n t from c")
                          .arg(QString(10000, u'y'));
  Query q(&connection_);
  q.SetSQLText(sql);
  q.MaxBytes = 3 << 20;
  EXPECT_THROW(q.Open(), StatementError);
  q.MaxBytes = 5 << 20;
  q.Open();
  EXPECT_EQ(q.RecordCount(), 200);
}

TEST_P(ResultBound, AMaxResultBytesThatIsNoByteCountIsRefused) {
  for (const char* bad : {"", "0", "-5", "12X", "1.5M", "99999999999G"}) {
    connection_.SetParam(QStringLiteral("MaxResultBytes"), QString::fromLatin1(bad));
    Query q(&connection_);
    q.SetSQLText(QStringLiteral("select 1 from dual"));
    try {
      q.Open();
      ADD_FAILURE() << "took '" << bad << "'";
    } catch (const UsageError& e) {
      EXPECT_TRUE(e.message().contains(QStringLiteral("MaxResultBytes"))) << e.message().toStdString();
    }
  }
}

}  // namespace
