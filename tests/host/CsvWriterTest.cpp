/*
 * Pins the CSV format at two levels. The first test formats single values through the static field
 * function; the others run a query on a small database and compare the whole text, header
 * included. Both matter because a value built by hand and one read back from a table can differ:
 * empty text is quoted in the first, but comes back from the database as NULL and so prints as
 * nothing.
 */
#include "host/CsvWriter.h"

#include "platform/data/Connection.h"
#include "platform/data/DataType.h"
#include "platform/data/DateTime.h"
#include "platform/data/Query.h"
#include "platform/data/Value.h"

#include <QString>
#include <QTextStream>

#include <gtest/gtest.h>

#include <limits>

using r01::data::DateTimeConv;
using r01::data::Value;
using r01::host::CsvWriter;

namespace {

// The name is printed when a case fails, to tell which row of the table it was.
struct FieldCase {
  const char* name;
  Value value;
  QString expected;
};

TEST(host_CsvWriter, FormatsEachKindOfValue) {
  // 9007199254740993 is 2^53 + 1, which a double would round to ...992, so the case fails if
  // integers pass through floating point. The blob gives its length, 3, because its first byte is
  // zero and would end a C string; its literal is split so that the A is not read as another hex
  // digit of \xff.
  const FieldCase cases[] = {
      {"null is an empty field", Value(), ""},
      {"empty text is quoted", Value::text(""), "\"\""},
      {"text is always quoted", Value::text("Boi"), "\"Boi\""},
      {"numeric-looking text stays text", Value::text("42"), "\"42\""},
      {"quotes are doubled", Value::text("say \"hi\""), "\"say \"\"hi\"\"\""},
      {"comma stays inside quotes", Value::text("a,b"), "\"a,b\""},
      {"line breaks stay inside quotes", Value::text("one\ntwo\r\nthree"), "\"one\ntwo\r\nthree\""},
      {"integer as digits", Value::integer(-42), "-42"},
      {"integer beyond double precision", Value::integer(9007199254740993LL), "9007199254740993"},
      {"largest integer", Value::integer(std::numeric_limits<qint64>::max()), "9223372036854775807"},
      {"whole double without fraction", Value::real(15.0), "15"},
      {"double in shortest form", Value::real(0.1), "0.1"},
      {"negative fraction", Value::real(-2.5), "-2.5"},
      {"date-time unquoted", Value::dateTime(DateTimeConv::encode(QDate(2024, 3, 5), QTime(14, 7, 9))),
       "2024-03-05 14:07:09"},
      {"binary as quoted hex",
       Value::blob(QByteArray("\x00\xff"
                              "A",
                              3)),
       "\"00ff41\""},
  };
  for (const FieldCase& c : cases) EXPECT_EQ(CsvWriter::field(c.value), c.expected) << c.name;
}

// Rows of query, run on an in-memory database holding one table, as CSV.
QString csvOf(const char* query, int expectedRows) {
  // An SQLite :memory: database lives only as long as its connection, so each call starts empty
  // and the create table cannot clash with an earlier one.
  r01::data::Connection connection;
  connection.SetParam(QStringLiteral("Database"), QStringLiteral(":memory:"));
  connection.MapRules = r01::data::standardMapRules();
  connection.ExecSQL(
      QStringLiteral("create table cattle (id integer, name varchar2(40), weight number(10,1), "
                     "born date, tag blob)"));
  connection.ExecSQL(
      QStringLiteral("insert into cattle values (1, 'Malhado, \"o\"', 512.5, '2024-03-05 10:30:00', "
                     "x'00ff41')"));
  connection.ExecSQL(QStringLiteral("insert into cattle values (2, '', 480, null, null)"));

  r01::data::Query q(&connection);
  q.SetSQLText(QString::fromUtf8(query));
  q.Open();
  QString text;
  QTextStream out(&text);
  // The count covers records, not the header line. A mismatch is reported without stopping, so the
  // caller still gets the text to compare.
  EXPECT_EQ(CsvWriter(out).write(q), expectedRows) << query;
  out.flush();
  return text;
}

TEST(host_CsvWriter, WritesHeaderAndOneLinePerRecord) {
  // Plain column names come out in upper case and unquoted. An alias is quoted only when it needs
  // it: A,B for its comma, X"Y for its quote, which is doubled. The order by fixes which record
  // comes first.
  EXPECT_EQ(csvOf("select id, name, weight, born, tag, 1 \"A,B\", 2 \"X\"\"Y\" from cattle order by id", 2),
            "ID,NAME,WEIGHT,BORN,TAG,\"A,B\",\"X\"\"Y\"\n"
            "1,\"Malhado, \"\"o\"\"\",512.5,2024-03-05 10:30:00,\"00ff41\",1,2\n"
            "2,,480,,,1,2\n")
      << "a stored empty text reads as NULL, as Oracle has none";
}

TEST(host_CsvWriter, EmptyResultGivesTheHeaderOnly) {
  // The ids are 1 and 2, so nothing matches; the column names must come from the query itself and
  // not from a first record.
  EXPECT_EQ(csvOf("select id, name from cattle where id < 0", 0), "ID,NAME\n");
}

}  // namespace
