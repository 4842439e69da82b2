/*
 * Checks the ownership rules of a pool of prepared statements keyed by their SQL text. Keep()
 * hands a statement over to the pool, Take() moves it out to the caller, and a fake statement
 * counts resets and destructions so each test can tell where a statement ended up.
 */
#include "platform/data/StatementPool.h"

#include <gtest/gtest.h>

using namespace r01::data;

namespace {

// A statement that counts its resets and finalizations.
struct Counts {
  int resets = 0;
  int destroyed = 0;
};

class FakeStatement : public DriverStatement {
 public:
  explicit FakeStatement(Counts& counts) : counts_(counts) {}
  ~FakeStatement() override { ++counts_.destroyed; }
  void Bind(int, const Value&) override {}
  bool Step() override { return false; }
  int ColumnCount() const override { return 0; }
  ColumnInfo Column(int) const override { return {}; }
  Value RawValue(int) const override { return {}; }
  qint64 RowsAffected() const override { return 0; }
  void Reset() noexcept override { ++counts_.resets; }

 private:
  // Held by reference so the totals can be read after the statement is gone; Counts must therefore
  // outlive the pool, which is why the tests declare it first.
  Counts& counts_;
};

TranslatedStatement translation(const QString& text) {
  TranslatedStatement t;
  t.text = text;
  return t;
}

TEST(StatementPool, KeepsResetStatementsByTextAndHandsEachOutOnce) {
  Counts counts;
  StatementPool pool;
  pool.Keep("select 1 from dual", translation("SELECT 1"), std::make_unique<FakeStatement>(counts));
  EXPECT_EQ(counts.resets, 1);
  EXPECT_FALSE(pool.Take("select 2 from dual"));
  std::optional<StatementPool::Entry> kept = pool.Take("select 1 from dual");
  ASSERT_TRUE(kept);
  EXPECT_EQ(kept->translated.text, "SELECT 1");
  EXPECT_FALSE(pool.Take("select 1 from dual")) << "a taken statement left the pool";
  // This empties the optional, destroying the entry and the statement it owns; it is not the
  // statement's own Reset().
  kept.reset();
  EXPECT_EQ(counts.destroyed, 1);
}

TEST(StatementPool, DropsSecretsAndTheOldestBeyondCapacity) {
  Counts counts;
  StatementPool pool;
  pool.Keep("SET ROLE NORVA_USER IDENTIFIED BY segredo", {}, std::make_unique<FakeStatement>(counts));
  EXPECT_EQ(pool.Size(), 0u);
  EXPECT_EQ(counts.destroyed, 1);

  // Runs Capacity + 1 times, one more than fits, so exactly one statement is pushed out.
  for (std::size_t i = 0; i <= StatementPool::Capacity; ++i)
    pool.Keep(QStringLiteral("select %1 from dual").arg(i), {}, std::make_unique<FakeStatement>(counts));
  EXPECT_EQ(pool.Size(), StatementPool::Capacity);
  EXPECT_EQ(counts.destroyed, 2);
  EXPECT_FALSE(pool.Take("select 0 from dual")) << "the least recently kept went first";
  EXPECT_TRUE(pool.Take(QStringLiteral("select %1 from dual").arg(StatementPool::Capacity)));
  pool.Clear();
  EXPECT_EQ(pool.Size(), 0u);
  // Two were destroyed earlier, one died with the temporary returned by the last Take(), and
  // Clear() destroyed the remaining Capacity - 1.
  EXPECT_EQ(counts.destroyed, 2 + static_cast<int>(StatementPool::Capacity));
}

}  // namespace
