// What a RowStore counts as held, the figure a query's byte bound is
// checked against: its blocks whole, and each text's and blob's own buffer
// once, however many cells share it.
#include "platform/data/RowStore.h"

#include <gtest/gtest.h>

using namespace r01::data;

namespace {

TEST(RowStore, BytesCountBlocksWholeAndEachOwnBufferOnce) {
  RowStore s(2);
  EXPECT_EQ(s.Bytes(), 0);
  Value* first = s.AppendRow();
  const qint64 block = s.Bytes();
  EXPECT_GE(block, static_cast<qint64>(256 * 2 * sizeof(Value))) << "a block of rows is allocated at once";
  for (int r = 1; r < 256; ++r) s.AppendRow();
  EXPECT_EQ(s.Bytes(), block) << "rows within the block cost nothing more";
  s.AppendRow();
  EXPECT_EQ(s.Bytes(), 2 * block) << "the next block counts whole";

  first[0] = Value::text(QString(1000, u'a'));
  first[1] = Value::blob(QByteArray(5000, 'b'));
  EXPECT_EQ(s.Bytes(), 2 * block) << "cells written through the pointer count once the row is counted";
  s.CountBuffers(first);
  const qint64 buffers = s.Bytes() - 2 * block;
  EXPECT_GE(buffers, 1000 * 2 + 5000) << "a text counts two bytes a character, a blob its bytes";
  EXPECT_LE(buffers, 1000 * 2 + 5000 + 2 * 256) << "and not much more";

  // A text shared with the first row (as a driver's interned text is) and
  // numbers hold no buffer of their own.
  Value* second = s.Row(1);
  second[0] = first[0];
  second[1] = Value::real(2.5);
  s.CountBuffers(second);
  EXPECT_EQ(s.Bytes() - 2 * block, buffers);

  // Typing a cell again counts the change: a blob of 5000 bytes read as a
  // text of 5000 characters holds 5000 bytes more; the shared text turned
  // into a number frees nothing, its twin still holds it.
  s.Update(0, 1, [](const Value& v) { return Value::text(QString::fromLatin1(v.toBlob())); });
  EXPECT_NEAR(static_cast<double>(s.Bytes() - 2 * block - buffers), 5000.0, 256.0);
  const qint64 typed = s.Bytes();
  s.Update(0, 0, [](const Value&) { return Value::integer(1); });
  EXPECT_EQ(s.Bytes(), typed);
  // A cell that keeps its value (a text coerced to a text) counts the same.
  s.Update(0, 1, [](const Value& v) { return v; });
  EXPECT_EQ(s.Bytes(), typed);

  s.Clear();
  EXPECT_EQ(s.Bytes(), 0);
}

}  // namespace
