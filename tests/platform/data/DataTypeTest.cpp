/*
 * Checks how a declared column type is parsed and which field type the standard map rules then
 * give it. Parsing yields a driver type with its size and precision; the rules are a separate
 * step, and with none given the driver type stays.
 */
#include "platform/data/DataType.h"

#include <gtest/gtest.h>

using namespace r01::data;

namespace {

struct MapCase {
  const char* declared;
  DataType expected;
};

// Declared column type -> field type after the module connection's map rules.
TEST(MapRules, DeclaredTypesMapAsTheModuleConnectionExpects) {
  // The tested whole numbers give SByte at 1 and 2 digits, Int16 at 3 and 4, Int32 at 5 and 8, BCD
  // at 9 and 18, and FmtBCD at 20. A missing scale counts as 0 when a precision is given, but bare
  // NUMBER gives Double.
  const MapCase cases[] = {
      {"NUMBER(2,0)", DataType::SByte},
      {"NUMBER(1)", DataType::SByte},
      {"NUMBER(3)", DataType::Int16},
      {"NUMBER(4,0)", DataType::Int16},
      {"NUMBER(5)", DataType::Int32},
      {"NUMBER(8,0)", DataType::Int32},
      {"NUMBER(9)", DataType::BCD},
      {"NUMBER(18,0)", DataType::BCD},
      {"NUMBER(10,2)", DataType::BCD},
      {"NUMBER(15,5)", DataType::Double},
      {"NUMBER(20,1)", DataType::Double},
      {"NUMBER(38,10)", DataType::Double},
      {"NUMBER(20,0)", DataType::FmtBCD},
      {"NUMBER", DataType::Double},
      {"INTEGER", DataType::FmtBCD},
      {"FLOAT", DataType::Double},
      {"DATE", DataType::DateTimeStamp},
      {"TIMESTAMP", DataType::DateTimeStamp},
      {"VARCHAR2(60)", DataType::WideString},
      {"varchar2(60 char)", DataType::WideString},
      {"CHAR(1)", DataType::WideString},
      {"CLOB", DataType::WideMemo},
      {"BLOB", DataType::Blob},
      {" number ( 3 , 0 ) ", DataType::Int16},
  };
  for (const auto& c : cases) {
    const auto parsed = parseDeclaredType(QString::fromLatin1(c.declared));
    ASSERT_TRUE(parsed.has_value()) << c.declared;
    EXPECT_EQ(dataTypeName(applyMapRules(*parsed, standardMapRules()).type).toStdString(),
              dataTypeName(c.expected).toStdString())
        << c.declared;
  }
}

TEST(MapRules, WithoutRulesTheDriverTypeStays) {
  const auto t = parseDeclaredType(QStringLiteral("NUMBER(2,0)"));
  ASSERT_TRUE(t);
  // The same declaration becomes SByte under the standard rules.
  EXPECT_EQ(applyMapRules(*t, {}).type, DataType::BCD);
  EXPECT_EQ(t->precision, 2);
  EXPECT_EQ(parseDeclaredType(QStringLiteral("VARCHAR2(60)"))->size, 60);
}

TEST(MapRules, UnknownDeclarationsAreNotGuessed) {
  // Unknown names and malformed arguments give no value instead of a fallback type.
  for (const char* d : {"", "GEOMETRY", "NUMBER(", "VARCHAR2(x)"})
    EXPECT_FALSE(parseDeclaredType(QString::fromLatin1(d)).has_value()) << d;
}

}  // namespace
