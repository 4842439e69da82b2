/*
 * Checks the module-wide mapping tables, whose items pair a data set column with a JSON key and a
 * kind. The tests reach the tables in two ways, through the Tables() list and through the named
 * global pointers, and both hold null after Release. The fixture therefore builds before each of
 * its tests and releases afterwards. Some tests walk every table for shared rules, others pin
 * chosen items and lookups, and the release test compares contents across a rebuild.
 */
#include "mapping/MapeamentoDadosParaJSON.h"

#include <gtest/gtest.h>

#include <set>
#include <stdexcept>
#include <tuple>
#include <vector>

using namespace r01::mapping;

namespace {

// Every item of every table, as (table, key, column, JSON key, kind).
using Item = std::tuple<QString, QString, QString, QString, TJSONTipoCampo>;
// Flattens the tables in list order, then item order, so comparing two results also compares the
// order. The tuples hold their own strings and stay usable after Release. Call it only while
// built, since each table pointer is dereferenced unchecked.
std::vector<Item> Snapshot() {
  std::vector<Item> items;
  for (const TMapeamento* t : Tables())
    for (qsizetype i = 0; i < t->Count(); ++i)
      items.emplace_back(t->Nome(), t->Key(i), t->Entry(i)->NomeColunaDataSet(), t->Entry(i)->NomeColunaAPI(),
                         t->Entry(i)->TipoDoCampoJSON());
  return items;
}

// Each test runs between a module load and unload.
class MappingTablesTest : public ::testing::Test {
 protected:
  void SetUp() override { Build(); }
  // Release may be called when nothing is built, so a test that has already released still ends
  // well.
  void TearDown() override { Release(); }
};

TEST_F(MappingTablesTest, EveryTableIsBuiltOnceUnderItsOwnNameAndHoldsItems) {
  std::set<const TMapeamento*> seen;
  std::set<QString> names;
  for (const TMapeamento* t : Tables()) {
    // A fatal check, because the following lines dereference the pointer to get the name.
    ASSERT_NE(t, nullptr);
    // insert().second is false when the element was already there, so a repeated pointer or name
    // fails at its second appearance.
    EXPECT_TRUE(seen.insert(t).second) << "listed twice: " << t->Nome().toStdString();
    EXPECT_TRUE(names.insert(t->Nome()).second) << "name taken twice: " << t->Nome().toStdString();
    EXPECT_GT(t->Count(), 0) << t->Nome().toStdString();
  }
}

TEST_F(MappingTablesTest, OnlyTheLotSlaughterTableHasOneBlankKeys) {
  for (const TMapeamento* t : Tables()) {
    std::vector<qsizetype> positions;  // 1-based, as listed
    for (qsizetype i = 0; i < t->Count(); ++i)
      if (t->Key(i) == QStringLiteral(" ")) positions.push_back(i + 1);
    // The pointer comparison picks the one table allowed blank keys; every other table must yield
    // an empty list. Comparing positions, not just a count, also catches a blank item that has
    // moved.
    const std::vector<qsizetype> expected =
        t == MapeamentoLoteAbate ? std::vector<qsizetype>{7, 8, 9, 11, 35} : std::vector<qsizetype>{};
    EXPECT_EQ(positions, expected) << t->Nome().toStdString();
  }
}

TEST_F(MappingTablesTest, EveryKeyIsItsEntrysColumnName) {
  for (const TMapeamento* t : Tables())
    for (qsizetype i = 0; i < t->Count(); ++i) {
      // Stops the test before the next line reads through a null entry.
      ASSERT_NE(t->Entry(i), nullptr);
      EXPECT_EQ(t->Key(i), t->Entry(i)->NomeColunaDataSet()) << t->Nome().toStdString() << " item " << i + 1;
    }
}

TEST_F(MappingTablesTest, DistinctiveEntriesSitWhereListed) {
  using enum TJSONTipoCampo;
  struct Case {
    // The tables are named through their global pointers. The case array is local to the test
    // body, so it is set up after SetUp has run Build.
    const TMapeamento* const& table;
    qsizetype position;  // 1-based, as listed
    const char* column;
    const char* jsonKey;
    TJSONTipoCampo kind;
  };
  const Case cases[] = {
      {MapeamentoLoteAbate, 1, "NUMERO_ORDEM_PRODUCAO", "nr_op", tpString},
      {MapeamentoLoteAbate, 2, "DATA_ABATE", "dt_abate", tpDate},
      {MapeamentoLoteAbate, 21, "QUANTIDADE", "qtde", tpInteger},
      {MapeamentoLoteAbate, 29, "DATA_NASCIMENTO_FORNECEDOR", "prod_dt_nascimento", tpDate},
      {MapeamentoLoteAbate, 35, " ", "dt_alteracao_escala", tpDate},
      {MapeamentoLoteAbate, 36, "NUMERO_MONITORAMENTO_TAC", "id_monitoramento", tpString},
      {MapeamentoNotaFiscalProdutor, 1, "CHAVE_ACESSO", "chave", tpString},
      {MapeamentoNotaFiscalProdutor, 3, "SERIE", "serie", tpString},
      {MapeamentoClassificacaoCarcaca, 3, "id_contusao", "in_flag_contusao", tpInteger},
      {MapeamentoClassificacaoCarcaca, 6, "id_destino_mercado", "in_id_destino_mercado", tpNumeric},
      {MapeamentoClassificacaoCarcaca, 10, "id_empresa_abate", "in_id_empresa_abate", tpString},
      {MapeamentoClassificacaoCarcaca, 22, "in_dif", "in_dif", tpString},
      {MapeamentoClassificacaoCarcaca, 23, "cod_barra_ind", "in_cod_barra_ind", tpString},
      {MapeamentoPesagemCarcacaLote, 4, "PESO", "in_peso", tpNumeric},
      {MapeamentoPesagemCarcacaLote, 5, "ID_LOTE_ECOTRACE", "in_nr_lote_abate", tpString},
      {MapeamentoPesagemCarcaca, 3, "CARCACA", "in_nr_banda", tpInteger},
      {MapeamentoPesagemCarcaca, 4, "PESO", "in_peso", tpNumeric},
      {MapeamentoCarcacaLote, 1, "DATA_ABATE", "in_dt_abate", tpDate},
      {MapeamentoCarcacaLote, 4, "ID_LOTE_ECOTRACE", "in_nr_lote_abate", tpString},
      {MapeamentoLoteFornecedor, 4, "forn_nfs", "v_forn_nfes", tpString},
      {MapeamentoLoteFornecedor, 8, "id_escala_abate", "v_nr_escala_abate", tpInteger},
      {MapeamentoLadoCarcaca, 1, "dt_abate", "in_dt_abate", tpDate},
      {MapeamentoLadoCarcaca, 4, "nr_lado", "in_nr_lado", tpInteger},
  };
  for (const Case& c : cases) {
    // Adds the table and position to any failure below, as the checks themselves don't say which
    // case was running.
    SCOPED_TRACE(c.table->Nome().toStdString() + " item " + std::to_string(c.position));
    // Positions count from 1 and Entry from 0: position 35 of the lot slaughter table reads index
    // 34, the last of its blank keys.
    const TDeDadosParaJSON* entry = c.table->Entry(c.position - 1);
    EXPECT_EQ(c.table->Key(c.position - 1), QString::fromLatin1(c.column));
    EXPECT_EQ(entry->NomeColunaDataSet(), QString::fromLatin1(c.column));
    EXPECT_EQ(entry->NomeColunaAPI(), QString::fromLatin1(c.jsonKey));
    EXPECT_EQ(entry->TipoDoCampoJSON(), c.kind);
  }
}

TEST_F(MappingTablesTest, LookupByKeyFindsTheFirstMatch) {
  struct Case {
    const TMapeamento* const& table;
    const char* key;
    Qt::CaseSensitivity cs;
    // Counts from 0, unlike the positions in the tests above. The blank key gives index 6, which
    // is position 7, the first of 7, 8, 9, 11 and 35. "SEQUENCIA" gives 16 in one table and 1 in
    // another, as each table is searched on its own.
    qsizetype index;      // -1 when absent
    const char* jsonKey;  // of the entry found
  };
  const Case cases[] = {
      {MapeamentoLoteAbate, " ", Qt::CaseSensitive, 6, "faz_num_lar_lau"},
      {MapeamentoLoteAbate, "SEQUENCIA", Qt::CaseSensitive, 16, "nr_escala_abate"},
      {MapeamentoPesagemCarcacaLote, "SEQUENCIA", Qt::CaseSensitive, 1, "in_nr_sequencial"},
      {MapeamentoLadoCarcaca, "nr_lado", Qt::CaseSensitive, 3, "in_nr_lado"},
      {MapeamentoPesagemCarcaca, "data_abate", Qt::CaseSensitive, -1, nullptr},
      {MapeamentoPesagemCarcaca, "data_abate", Qt::CaseInsensitive, 0, "in_dt_abate"},
      {MapeamentoNotaFiscalProdutor, "", Qt::CaseSensitive, -1, nullptr},
      {MapeamentoNotaFiscalProdutor, "ID_LOTE_ECOTRACE", Qt::CaseSensitive, -1, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.table->Nome().toStdString() + " '" + c.key + "'");
    EXPECT_EQ(c.table->IndexOf(QString::fromLatin1(c.key), c.cs), c.index);
    const TDeDadosParaJSON* found = c.table->Find(QString::fromLatin1(c.key), c.cs);
    // Absent keys carry a null jsonKey, which is left unread on this branch.
    if (c.index < 0) {
      EXPECT_EQ(found, nullptr);
    } else {
      ASSERT_NE(found, nullptr);
      // Compares addresses, so Find and IndexOf must settle on the very same item. With a repeated
      // key such as the blank one, equal column names would not prove that.
      EXPECT_EQ(found, c.table->Entry(c.index));
      EXPECT_EQ(found->NomeColunaAPI(), QString::fromLatin1(c.jsonKey));
    }
  }
  // Index 3 is found in the lookup cases above, so 4 tests the upper bound and -1 the lower one.
  EXPECT_THROW(MapeamentoLadoCarcaca->Key(4), std::out_of_range);
  EXPECT_THROW(MapeamentoLadoCarcaca->Entry(-1), std::out_of_range);
}

TEST_F(MappingTablesTest, ReleaseClearsEverythingOnceAndBuildRestoresTheSameItems) {
  const std::vector<Item> before = Snapshot();
  // A copy of the pointers, so the comparison after the second Build shows that the tables were
  // kept and not replaced.
  const auto tables = Tables();
  Build();  // already built: nothing changes
  EXPECT_EQ(Tables(), tables);

  // The second round releases what is already released, which must change nothing. Tables() can
  // still be walked then, but its pointers are null.
  for (int round = 0; round < 2; ++round) {
    Release();
    EXPECT_FALSE(IsBuilt());
    for (const TMapeamento* t : Tables()) EXPECT_EQ(t, nullptr);
  }
  EXPECT_EQ(MapeamentoLoteAbate, nullptr);
  EXPECT_EQ(MapeamentoLadoCarcaca, nullptr);

  Build();
  // Fatal, because Snapshot would dereference null pointers if the build had not happened.
  ASSERT_TRUE(IsBuilt());
  // Contents are compared, not addresses, since rebuilt tables may lie elsewhere in memory.
  EXPECT_EQ(Snapshot(), before);
}

// Uses no fixture: an entry stands alone and needs no built tables.
TEST(DeDadosParaJSONTest, ConstructorAndSettersStoreTheirValues) {
  TDeDadosParaJSON entry(QStringLiteral("PESO"), QStringLiteral("in_peso"), TJSONTipoCampo::tpNumeric);
  EXPECT_EQ(entry.NomeColunaDataSet(), QStringLiteral("PESO"));
  EXPECT_EQ(entry.NomeColunaAPI(), QStringLiteral("in_peso"));
  EXPECT_EQ(entry.TipoDoCampoJSON(), TJSONTipoCampo::tpNumeric);
  // Each new value differs from the constructor's, and all three are set before being read back,
  // so a setter that did nothing or overwrote another field would show.
  entry.SetNomeColunaDataSet(QStringLiteral(" "));
  entry.SetNomeColunaAPI(QStringLiteral("valor"));
  entry.SetTipoDoCampoJSON(TJSONTipoCampo::tpMoney);
  EXPECT_EQ(entry.NomeColunaDataSet(), QStringLiteral(" "));
  EXPECT_EQ(entry.NomeColunaAPI(), QStringLiteral("valor"));
  EXPECT_EQ(entry.TipoDoCampoJSON(), TJSONTipoCampo::tpMoney);
}

}  // namespace
