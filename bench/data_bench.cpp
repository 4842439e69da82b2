// The client row set against a bare sqlite3_step loop over the same result:
// 100,000 rows of 20 columns (whole numbers, decimals, texts and dates),
// the row set also sorted by three fields; and the dialect pass over a
// statement with thousands of parameter names.

#include "platform/data/ClientDataSet.h"
#include "platform/data/Connection.h"
#include "platform/data/DataSetProvider.h"
#include "platform/data/PgDialect.h"
#include "platform/data/Query.h"
#include "platform/data/SqlTokenizer.h"
#include "platform/data/SqliteDialect.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

using namespace r01::data;

namespace {

constexpr int kRows = 100'000;
const char* const kSelect =
    "select ID, LOTE, SEQ, CURRAL, ORDEM, LINHA, EMPRESA, QTDE, PESO, VALOR, MEDIA, TAXA, "
    "NOME, FAZENDA, CIDADE, UF, SIGLA, OBS, CHEGADA, ABATE from BENCH";

// Builds the benchmark database once per process.
const QString& databasePath() {
  static QTemporaryDir dir;
  static QString path;
  if (!path.isEmpty()) return path;
  path = dir.filePath("bench.db");
  sqlite3* db = nullptr;
  sqlite3_open(path.toUtf8().constData(), &db);
  sqlite3_exec(db,
               "create table BENCH (ID NUMBER(10,0), LOTE NUMBER(10,0), SEQ NUMBER(4,0), CURRAL NUMBER(4,0), "
               "ORDEM NUMBER(10,0), LINHA NUMBER(10,0), EMPRESA NUMBER(6,0), QTDE NUMBER(8,0), "
               "PESO NUMBER(15,3), VALOR NUMBER(15,2), MEDIA NUMBER(20,6), TAXA NUMBER(9,4), "
               "NOME VARCHAR2(60), FAZENDA VARCHAR2(60), CIDADE VARCHAR2(60), UF VARCHAR2(2), SIGLA VARCHAR2(10), "
               "OBS VARCHAR2(200), CHEGADA DATE, ABATE DATE)",
               nullptr, nullptr, nullptr);
  sqlite3_exec(db, "begin", nullptr, nullptr, nullptr);
  sqlite3_stmt* ins = nullptr;
  sqlite3_prepare_v2(db, "insert into BENCH values (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)", -1, &ins, nullptr);
  unsigned seed = 42;
  auto rnd = [&seed](unsigned n) {
    seed = seed * 1103515245u + 12345u;
    return (seed >> 8) % n;
  };
  for (int r = 0; r < kRows; ++r) {
    int c = 1;
    sqlite3_bind_int64(ins, c++, r + 1);
    sqlite3_bind_int64(ins, c++, rnd(2000));
    sqlite3_bind_int64(ins, c++, rnd(500));
    sqlite3_bind_int64(ins, c++, rnd(90));
    sqlite3_bind_int64(ins, c++, rnd(100000));
    sqlite3_bind_int64(ins, c++, rnd(8));
    sqlite3_bind_int64(ins, c++, rnd(5));
    sqlite3_bind_int64(ins, c++, rnd(40));
    sqlite3_bind_double(ins, c++, rnd(1000000) / 1000.0);
    sqlite3_bind_double(ins, c++, rnd(10000000) / 100.0);
    sqlite3_bind_double(ins, c++, rnd(1000000) / 7.0);
    sqlite3_bind_double(ins, c++, rnd(10000) / 10000.0);
    const QByteArray nome = "Pecuarista " + QByteArray::number(rnd(3000));
    const QByteArray fazenda = "Fazenda Santa " + QByteArray::number(rnd(1500));
    const QByteArray cidade = "Cidade " + QByteArray::number(rnd(300));
    const char* ufs[] = {"MT", "MS", "GO", "SP", "PA"};
    const QByteArray sigla = "HB" + QByteArray::number(rnd(6));
    const QByteArray obs = rnd(3) ? QByteArray() : "Observacao do lote " + QByteArray::number(r);
    sqlite3_bind_text(ins, c++, nome.constData(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(ins, c++, fazenda.constData(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(ins, c++, cidade.constData(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(ins, c++, ufs[rnd(5)], -1, SQLITE_STATIC);
    sqlite3_bind_text(ins, c++, sigla.constData(), -1, SQLITE_TRANSIENT);
    if (obs.isEmpty())
      sqlite3_bind_null(ins, c++);
    else
      sqlite3_bind_text(ins, c++, obs.constData(), -1, SQLITE_TRANSIENT);
    const QByteArray chegada = QStringLiteral("2024-03-%1 %2:%3:%4")
                                   .arg(1 + rnd(28), 2, 10, QChar('0'))
                                   .arg(rnd(24), 2, 10, QChar('0'))
                                   .arg(rnd(60), 2, 10, QChar('0'))
                                   .arg(rnd(60), 2, 10, QChar('0'))
                                   .toUtf8();
    sqlite3_bind_text(ins, c++, chegada.constData(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(ins, c++, "2024-03-29 00:00:00", -1, SQLITE_STATIC);
    sqlite3_step(ins);
    sqlite3_reset(ins);
  }
  sqlite3_finalize(ins);
  sqlite3_exec(db, "commit", nullptr, nullptr, nullptr);
  sqlite3_close(db);
  return path;
}

// Opens the row set through query and provider, sorted by three fields.
void BM_ClientDataSetOpenSorted(benchmark::State& state) {
  Connection conn;
  conn.SetParam("Database", databasePath());
  conn.MapRules = standardMapRules();
  conn.Open();
  Query q(&conn);
  q.SetSQLText(kSelect);
  DataSetProvider dsp;
  dsp.SetDataSet(&q);
  ClientDataSet cds;
  cds.SetProvider(&dsp);
  cds.SetIndexFieldNames("EMPRESA;LOTE;SEQ");
  for (auto _ : state) {
    cds.Open();
    benchmark::DoNotOptimize(cds.RecordCount());
    cds.Close();
  }
  state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_ClientDataSetOpenSorted)->Unit(benchmark::kMillisecond);

// The query alone: fetch into memory and close.
void BM_QueryOpen(benchmark::State& state) {
  Connection conn;
  conn.SetParam("Database", databasePath());
  conn.MapRules = standardMapRules();
  Query q(&conn);
  q.SetSQLText(kSelect);
  for (auto _ : state) {
    q.Open();
    benchmark::DoNotOptimize(q.RecordCount());
    q.Close();
  }
}
BENCHMARK(BM_QueryOpen)->Unit(benchmark::kMillisecond);

// The same result read with the engine's own API, nothing kept.
void BM_BareSqliteStepLoop(benchmark::State& state) {
  sqlite3* db = nullptr;
  sqlite3_open_v2(databasePath().toUtf8().constData(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr);
  for (auto _ : state) {
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(db, kSelect, -1, &stmt, nullptr);
    const int cols = sqlite3_column_count(stmt);
    long long sink = 0;
    while (sqlite3_step(stmt) == SQLITE_ROW) {
      for (int c = 0; c < cols; ++c) {
        switch (sqlite3_column_type(stmt, c)) {
          case SQLITE_INTEGER: sink += sqlite3_column_int64(stmt, c); break;
          case SQLITE_FLOAT: sink += static_cast<long long>(sqlite3_column_double(stmt, c)); break;
          case SQLITE_TEXT: sink += sqlite3_column_bytes(stmt, c) + sqlite3_column_text(stmt, c)[0]; break;
          default: break;
        }
      }
    }
    sqlite3_finalize(stmt);
    benchmark::DoNotOptimize(sink);
  }
  sqlite3_close(db);
  state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_BareSqliteStepLoop)->Unit(benchmark::kMillisecond);

// One statement with range(0) distinct parameter names (each used twice),
// from its text to both engines' spellings: the names are found once
// (Query's part) and each dialect translates. The cost grows with the
// statement's length, the names included, not with their square.
QString manyNames(int names) {
  QString sql = QStringLiteral("SELECT COUNT(*) FROM T WHERE A IN (");
  for (int i = 0; i < names; ++i) sql += QStringLiteral("%1:p%2").arg(i ? QStringLiteral(", ") : QString()).arg(i);
  sql += QStringLiteral(") OR B IN (");
  for (int i = 0; i < names; ++i) sql += QStringLiteral("%1:P%2").arg(i ? QStringLiteral(", ") : QString()).arg(i);
  return sql + u')';
}

void BM_TranslateManyNames(benchmark::State& state) {
  const int names = static_cast<int>(state.range(0));
  const QString sql = manyNames(names);
  const SqliteDialect sqlite{DialectCatalog{}};
  const PgDialect pg{DialectCatalog{}};
  for (auto _ : state) {
    const std::vector<QString> params = SqlTokenizer::parameterNames(sql);
    benchmark::DoNotOptimize(sqlite.translate(sql, params).text.size());
    benchmark::DoNotOptimize(pg.translate(sql, params).text.size());
  }
  state.SetComplexityN(names);
}
BENCHMARK(BM_TranslateManyNames)->Arg(1000)->Arg(4000)->Arg(16000)->Complexity()->Unit(benchmark::kMillisecond);

// One statement naming range(0) distinct columns of host tables by their
// qualified names (NORVA_PEC.T.Cn, each a name the dialect writes otherwise),
// to both engines' spellings: the names an engine's message may use are
// gathered as the pass goes, and what the statement writes itself is known
// from its tokens, so the cost grows with the statement, not its square.
void BM_TranslateManyQualifiedNames(benchmark::State& state) {
  const int names = static_cast<int>(state.range(0));
  QString sql = QStringLiteral("SELECT ");
  for (int i = 0; i < names; ++i)
    sql += QStringLiteral("%1NORVA_PEC.T.C%2").arg(i ? QStringLiteral(", ") : QString()).arg(i);
  sql += QStringLiteral(" FROM NORVA_PEC.T");
  DialectCatalog catalog;
  catalog.schemas = {QStringLiteral("NORVA_PEC")};
  const SqliteDialect sqlite{catalog};
  const PgDialect pg{catalog};
  for (auto _ : state) {
    benchmark::DoNotOptimize(sqlite.translate(sql, {}).text.size());
    benchmark::DoNotOptimize(pg.translate(sql, {}).text.size());
  }
  state.SetComplexityN(names);
}
BENCHMARK(BM_TranslateManyQualifiedNames)
    ->Arg(1000)
    ->Arg(4000)
    ->Arg(16000)
    ->Complexity()
    ->Unit(benchmark::kMillisecond);

// The same statement set as a query's text twice: its parameters are found,
// and the second time each keeps its value by name.
void BM_QueryTextManyNames(benchmark::State& state) {
  const int names = static_cast<int>(state.range(0));
  const QString sql = manyNames(names);
  for (auto _ : state) {
    Query q(nullptr);
    q.SetSQLText(sql);
    q.SetSQLText(sql);
    benchmark::DoNotOptimize(q.SQLText().size());
  }
  state.SetComplexityN(names);
}
BENCHMARK(BM_QueryTextManyNames)->Arg(1000)->Arg(4000)->Arg(16000)->Complexity()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
