/*
 * Checks a client-side row set filled through a provider: sort order, cursor movement, bookmarks,
 * editing, and the notices a data source passes on to its links. The fixture wires an in-memory
 * source to a provider and the provider to the client set, so opening the client set pulls the
 * rows through that chain without a database. Tests then change the index, the cursor or a record
 * and mostly read the result back by ID. The last two tests attach a counting link to a data
 * source, to see which notices arrive and what remains when one side is destroyed first.
 */
#include "platform/data/ClientDataSet.h"
#include "platform/data/DataError.h"
#include "platform/data/DataLink.h"
#include "platform/data/DataSetProvider.h"
#include "platform/data/DataSource.h"

#include <gtest/gtest.h>

using namespace r01::data;

namespace {

// A source data set over fixed rows, standing in for a query.
class FixedDataSet : public DataSet {
 public:
  FixedDataSet(std::vector<QString> names, std::vector<std::vector<Value>> rows)
      : names_(std::move(names)), rows_(std::move(rows)) {}
  // Builds the row data anew from the kept vectors, so the set can be closed and opened again with
  // the same rows.
  void Open() override {
    RowData d;
    d.names = names_;
    d.types.assign(names_.size(), ColumnType{DataType::Unknown, 0, 0, 0});
    d.cells = RowStore(static_cast<int>(names_.size()));
    // The store has one cell per name, so a row must not be longer than the name list: std::copy
    // writes as many cells as the row holds.
    for (const auto& r : rows_) std::copy(r.begin(), r.end(), d.cells.AppendRow());
    OpenWith(std::move(d));
  }

 private:
  std::vector<QString> names_;
  std::vector<std::vector<Value>> rows_;
};

Value I(qint64 v) { return Value::integer(v); }
Value F(double v) { return Value::real(v); }
Value T(const char* v) { return Value::text(QString::fromUtf8(v)); }
// A default-built Value is null; the rows below use it for empty cells.
const Value N;

struct Fixture {
  explicit Fixture(std::vector<std::vector<Value>> rows, std::vector<QString> names = {"ID", "A", "B"})
      : source(std::move(names), std::move(rows)) {
    provider.SetDataSet(&source);
    cds.SetProvider(&provider);
  }
  // The ID column in the row set's current order.
  std::vector<qint64> ids() {
    std::vector<qint64> out;
    // Ends with the cursor past the last record, so a test that goes on must position it again.
    // The lookup asks for "id" while the column is "ID": field names match in any case.
    for (cds.First(); !cds.Eof(); cds.Next()) out.push_back(cds.FieldByName("id").AsInteger());
    return out;
  }
  // Members are destroyed in reverse order, so the client set goes before the provider it points
  // to, and the provider before the source.
  FixedDataSet source;
  DataSetProvider provider;
  ClientDataSet cds;
};

TEST(ClientDataSet, SortsByIndexFieldsStablyWithNullsFirstAndNumbersByValue) {
  struct Case {
    const char* index;
    std::vector<qint64> expected;
  };
  // ID, A, B: A mixes whole and floating numbers and nulls; B is text.
  const std::vector<std::vector<Value>> rows{
      {I(1), I(2), T("b")},   {I(2), F(1.5), T("a")}, {I(3), I(10), T("a")}, {I(4), N, T("c")},
      {I(5), F(2.0), T("a")}, {I(6), I(2), N},        {I(7), N, T("a")},
  };
  // Traced for "B;A": ID 6 leads with its null B, the four "a" rows follow by A as null, 1.5, 2.0,
  // 10 (IDs 7, 2, 5, 3), then "b" and "c". The last case shows that blanks around names are
  // ignored.
  const Case cases[] = {
      {"", {1, 2, 3, 4, 5, 6, 7}},     // provider order
      {"A", {4, 7, 2, 1, 5, 6, 3}},    // nulls first, 2 == 2.0 keeps input order, 10 after 2
      {"a;b", {7, 4, 2, 6, 5, 1, 3}},  // second key breaks ties, null text first
      {"B;A", {6, 7, 2, 5, 3, 1, 4}}, {" B ; ID ", {6, 2, 3, 5, 7, 1, 4}},
  };
  for (const auto& c : cases) {
    Fixture f(rows);
    f.cds.SetIndexFieldNames(QString::fromLatin1(c.index));
    f.cds.Open();
    EXPECT_EQ(f.ids(), c.expected) << c.index;
    EXPECT_FALSE(f.source.Active()) << "the provider closes the source it opened";
  }
}

TEST(ClientDataSet, ResortsWhenIndexChangesAndRejectsUnknownFields) {
  Fixture f({{I(1), I(3), N}, {I(2), I(1), N}, {I(3), I(2), N}});
  f.cds.Open();
  f.cds.SetIndexFieldNames("A");
  EXPECT_EQ(f.ids(), (std::vector<qint64>{2, 3, 1}));
  // On an open set a bad name is refused at once and the earlier index stays in force.
  EXPECT_THROW(f.cds.SetIndexFieldNames("A;NOPE"), UsageError);
  EXPECT_EQ(f.cds.IndexFieldNames(), "A");
  f.cds.Close();
  // On a closed set there are no fields to check against, so the name is accepted and Open fails
  // instead, leaving the set inactive.
  f.cds.SetIndexFieldNames("MISSING");
  EXPECT_THROW(f.cds.Open(), UsageError);
  EXPECT_FALSE(f.cds.Active());
}

TEST(ClientDataSet, NavigatesWithBofEofAndRecNo) {
  Fixture f({{I(1), N, N}, {I(2), N, N}, {I(3), N, N}});
  f.cds.Open();
  EXPECT_EQ(f.cds.RecordCount(), 3);
  EXPECT_TRUE(f.cds.Bof());
  EXPECT_FALSE(f.cds.Eof());
  EXPECT_EQ(f.cds.RecNo(), 1);
  f.cds.Next();
  f.cds.Next();
  EXPECT_EQ(f.cds.RecNo(), 3);
  EXPECT_FALSE(f.cds.Eof());
  // Eof turns true only when Next is tried on the last record, not on reaching it. Loops of the
  // form "until Eof" depend on this to visit that record.
  f.cds.Next();
  EXPECT_TRUE(f.cds.Eof());
  EXPECT_EQ(f.cds.FieldByName("ID").AsInteger(), 3) << "Next past the end stays on the last record";
  f.cds.Prior();
  EXPECT_FALSE(f.cds.Eof());
  EXPECT_EQ(f.cds.RecNo(), 2);
  f.cds.First();
  f.cds.Prior();
  EXPECT_TRUE(f.cds.Bof());
  EXPECT_EQ(f.cds.RecNo(), 1);
  // Unlike arriving by Next, Last sets Eof at once.
  f.cds.Last();
  EXPECT_TRUE(f.cds.Eof());
  EXPECT_EQ(f.cds.RecNo(), 3);
  // A number past the end is clamped to the last record.
  f.cds.SetRecNo(99);
  EXPECT_EQ(f.cds.RecNo(), 3);
  EXPECT_THROW(f.cds.FieldByName("NOPE"), UsageError);

  // With no rows both ends are true at once, RecNo is 0 and fields read as null, but Edit has no
  // record to work on and throws.
  Fixture empty({});
  empty.cds.Open();
  EXPECT_TRUE(empty.cds.Eof());
  EXPECT_TRUE(empty.cds.Bof());
  EXPECT_EQ(empty.cds.RecNo(), 0);
  EXPECT_TRUE(empty.cds.FieldByName("A").IsNull());
  EXPECT_THROW(empty.cds.Edit(), UsageError);
  empty.cds.Close();
  EXPECT_THROW(empty.cds.First(), UsageError);
}

TEST(ClientDataSet, BookmarksSurviveResortButNotReopen) {
  Fixture f({{I(1), I(3), N}, {I(2), I(1), N}, {I(3), I(2), N}});
  f.cds.Open();
  f.cds.Next();  // ID 2
  const Bookmark b = f.cds.GetBookmark();
  // Order by A is 2, 3, 1, so the bookmarked record moves from position 2 to position 1.
  f.cds.SetIndexFieldNames("A");
  f.cds.Last();
  f.cds.GotoBookmark(b);
  EXPECT_EQ(f.cds.FieldByName("ID").AsInteger(), 2);
  EXPECT_EQ(f.cds.RecNo(), 1);
  f.cds.Close();
  f.cds.Open();
  // The rows are the same after reopening, yet a bookmark belongs to one opening only.
  EXPECT_FALSE(f.cds.BookmarkValid(b));
  EXPECT_THROW(f.cds.GotoBookmark(b), UsageError);
}

TEST(ClientDataSet, EditPostKeepsOrderAndCursorOnTheRecord) {
  Fixture f({{I(1), I(1), T("x")}, {I(2), I(2), T("y")}, {I(3), I(3), T("z")}});
  f.cds.SetIndexFieldNames("A");
  f.cds.Open();
  EXPECT_THROW(f.cds.FieldByName("A").SetAsInteger(5), UsageError) << "assignment outside edit state";
  f.cds.Edit();
  f.cds.FieldByName("A").SetAsInteger(9);
  EXPECT_EQ(f.cds.FieldByName("A").AsInteger(), 9);
  // A goes from 1 to 9, which moves ID 1 from first to last; the cursor follows the record to
  // position 3.
  f.cds.Post();
  EXPECT_EQ(f.cds.FieldByName("ID").AsInteger(), 1);
  EXPECT_EQ(f.cds.RecNo(), 3);
  EXPECT_EQ(f.ids(), (std::vector<qint64>{2, 3, 1}));

  // The first record is now ID 2, whose B is "y"; Cancel must bring that value back.
  f.cds.First();
  f.cds.Edit();
  f.cds.FieldByName("B").SetAsString("changed");
  f.cds.Cancel();
  EXPECT_EQ(f.cds.FieldByName("B").AsString(), "y");

  f.cds.Edit();
  f.cds.FieldByName("B").SetAsString("moved");
  f.cds.Next();  // moving posts the edit
  f.cds.First();
  EXPECT_EQ(f.cds.FieldByName("B").AsString(), "moved");
}

class CountingLink : public DataLink {
 public:
  void ActiveChanged() override { ++active; }
  void DataSetChanged() override { ++changed; }
  void DataSetScrolled() override { ++scrolled; }
  void EditingChanged() override { ++editing; }
  void RecordChanged(Field* f) override { lastField = f ? f->FieldName() : QString(); }
  int active = 0, changed = 0, scrolled = 0, editing = 0;
  QString lastField;
};

TEST(DataSource, TellsBoundControlsWhatHappens) {
  Fixture f({{I(1), I(1), N}, {I(2), I(2), N}});
  DataSource ds;
  CountingLink link;
  link.SetDataSource(&ds);
  ds.SetDataSet(&f.cds);
  // Binding may raise notices of its own, so later checks compare with a count taken just before
  // the step.
  const int activeAfterBind = link.active;
  f.cds.Open();
  EXPECT_GT(link.active, activeAfterBind);
  EXPECT_EQ(ds.State(), DataSetState::Browse);
  const int scrolled = link.scrolled;
  f.cds.Next();
  EXPECT_EQ(link.scrolled, scrolled + 1);
  f.cds.Edit();
  EXPECT_EQ(ds.State(), DataSetState::Edit);
  f.cds.FieldByName("a").SetAsInteger(5);
  // The field was looked up as "a", but the notice carries the column's own name.
  EXPECT_EQ(link.lastField, "A");
  const int changed = link.changed;
  f.cds.Post();
  EXPECT_GT(link.changed, changed);
  // Counted from the start: two notices in all over Open, Edit and Post.
  EXPECT_EQ(link.editing, 2);
  const int active = link.active;
  f.cds.Close();
  EXPECT_EQ(link.active, active + 1);
  EXPECT_EQ(ds.State(), DataSetState::Inactive);
}

TEST(DataSource, SurvivesEitherSideGoingAwayFirst) {
  // Declared outside the block so that the link outlives both the data set and the data source.
  CountingLink link;
  {
    auto cds = std::make_unique<ClientDataSet>();
    DataSource ds;
    ds.SetDataSet(cds.get());
    link.SetDataSource(&ds);
    // The data set dies first and the data source must forget it; at the end of the block the data
    // source dies and the link must forget that in turn.
    cds.reset();
    EXPECT_EQ(ds.GetDataSet(), nullptr);
  }
  EXPECT_EQ(link.GetDataSource(), nullptr);
}

}  // namespace
