// The program on the private PostgreSQL server under load and faults, run
// the way workstations run it: the real r01 program, as child processes.
//   - Load: kSessions sessions at once, kRounds runs each of "r01 legend
//     --kind habilitacoes" on two lines, while a writer commits a new lot
//     every few tenths of a second. Each run reads the rows, refills its
//     session's scratch rows from them and reads the legend over them, so
//     its legend must be the legend of the rows of one committed state of
//     the day, a state between the commits done when the run started and
//     those done when it ended. The states' legends are known: the base
//     day's (checked against its rows) plus the writer's lots. A legend
//     summed over another session's scratch rows, over a torn snapshot or
//     over a state the run could not have seen matches none of them.
//   - The server stopped while a render waits on it: one error line, the
//     previous PDF kept, and the next run works once the server is back.
//   - Connection faults (a closed port, a missing database, wrong or
//     missing passwords): one line, exit status 1, no prompt, no password.
// The day is small (kAnimals head) so that the load stays well within two
// minutes on a busy two-core machine.

#include "hostdb/HostDatabase.h"
#include "platform/data/Connection.h"
#include "platform/data/Query.h"
#include "session/ModuleSettings.h"
#include "tests/support/CommandOutcome.h"
#include "tests/support/PgTestServer.h"
#include "tests/support/ScopedConfigHome.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QMap>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <iostream>

#include <memory>
#include <optional>
#include <vector>

namespace {

using Outcome = r01::testing::CommandOutcome;

const QString kDate = QStringLiteral("2024-03-15");
const QString kRolePassword = QStringLiteral("PG-LOAD-ROLE-PASSWORD-4711");
// The load: sessions at once, runs per session, the day's head.
constexpr int kSessions = 8;
constexpr int kRounds = 20;
constexpr int kAnimals = 1000;
// The two active slaughter lines of the generated day the sessions report on (company 1 and 2).
const QStringList kLines = {QStringLiteral("101"), QStringLiteral("201")};
// The writer commits a lot this often (milliseconds).
constexpr int kCommitEvery = 300;
// Ids of the writer's rows, far above the generated day's.
constexpr qint64 kFirstId = 1'900'000'000;

// The value of key in a connection text ("key=value ...").
QString textValue(const QString& text, const QString& key) {
  return QRegularExpression(QStringLiteral("(?:^|\\s)%1=(\\S+)").arg(key)).match(text).captured(1);
}

// The connection text with key set to value (added when missing), or removed for a null value.
QString withValue(QString text, const QString& key, const QString& value) {
  const QRegularExpression re(QStringLiteral("(^|\\s)%1=\\S+").arg(key));
  if (value.isNull()) return text.remove(re).trimmed();
  if (text.contains(re)) return text.replace(re, QStringLiteral("\\1%1=%2").arg(key, value));
  return text + QStringLiteral(" %1=%2").arg(key, value);
}

// The fields of one CSV line as CsvWriter writes them (quotes doubled inside quoted texts).
QStringList csvFields(const QString& line) {
  QStringList fields;
  QString field;
  bool quoted = false;
  for (qsizetype i = 0; i < line.size(); ++i) {
    const QChar c = line[i];
    if (quoted) {
      if (c == u'"' && i + 1 < line.size() && line[i + 1] == u'"') {
        field += u'"';
        ++i;
      } else if (c == u'"') {
        quoted = false;
      } else {
        field += c;
      }
    } else if (c == u'"') {
      quoted = true;
    } else if (c == u',') {
      fields << field;
      field.clear();
    } else {
      field += c;
    }
  }
  fields << field;
  return fields;
}

// The legend's head count by destination code, from its CSV (PRIORIDADE, SIGLA, DESCRICAO, QTDE).
QMap<QString, qint64> legendCounts(const QString& csv) {
  QMap<QString, qint64> counts;
  const QStringList lines = csv.split(u'\n', Qt::SkipEmptyParts);
  for (qsizetype i = 1; i < lines.size(); ++i) {
    const QStringList f = csvFields(lines[i]);
    if (f.size() == 4) counts[f[1]] += f[3].toLongLong();
  }
  return counts;
}

// The legend the rows' CSV gives: the head (QUANTIDADE_TOTAL) of the rows summed by destination code (SIGLA).
QMap<QString, qint64> legendOfRows(const QString& csv) {
  QMap<QString, qint64> counts;
  const QStringList lines = csv.split(u'\n', Qt::SkipEmptyParts);
  if (lines.isEmpty()) return counts;
  const QStringList header = csvFields(lines[0]);
  const qsizetype sigla = header.indexOf(QStringLiteral("SIGLA")),
                  head = header.indexOf(QStringLiteral("QUANTIDADE_TOTAL"));
  if (sigla < 0 || head < 0) return counts;
  for (qsizetype i = 1; i < lines.size(); ++i) {
    const QStringList f = csvFields(lines[i]);
    if (f.size() == header.size() && !f[sigla].isEmpty()) counts[f[sigla]] += f[head].toLongLong();
  }
  return counts;
}

QString describe(const QMap<QString, qint64>& counts) {
  QStringList parts;
  for (auto it = counts.begin(); it != counts.end(); ++it) parts << QStringLiteral("%1=%2").arg(it.key()).arg(*it);
  return parts.join(u' ');
}

// The lines of an error output other than render's progress lines.
QStringList errorLines(const QString& err) {
  static const QRegularExpression progress(QStringLiteral("^render: page \\d+$"));
  QStringList lines;
  for (const QString& line : err.split(u'\n', Qt::SkipEmptyParts))
    if (!progress.match(line).hasMatch()) lines << line;
  return lines;
}

// The private server's script (scripts/pg.sh) with the server folder CTest gives.
bool serverScript(const QString& verb) {
  QProcess p;
  p.start(QStringLiteral("bash"), {QStringLiteral(R01_PG_SCRIPT), verb});
  return p.waitForFinished(120000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

// Stops the private server on request and makes sure it runs again when the
// test ends, however it ends, so the PostgreSQL tests after this one find it.
class ServerRestart {
 public:
  ServerRestart() = default;
  ServerRestart(const ServerRestart&) = delete;
  ServerRestart& operator=(const ServerRestart&) = delete;
  ~ServerRestart() {
    if (!serverScript(QStringLiteral("status"))) serverScript(QStringLiteral("start"));
  }
  bool Stop() { return serverScript(QStringLiteral("stop")); }
  bool Start() { return serverScript(QStringLiteral("start")); }
};

// One finished run of the program.
struct Finished {
  int status = -1;  // -1: it did not finish or crashed
  QByteArray out;
  QString err;
};

class host_PgLoad : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    ASSERT_TRUE(QDir(dir_.path()).mkpath(QStringLiteral("config")));
    config_ = std::make_unique<r01::testing::ScopedConfigHome>(dir_.filePath(QStringLiteral("config")));
    r01::session::ModuleSettings::SetRolePassword(kRolePassword);
    R01_REQUIRE_PG_INTO(owner_, "owner");
    R01_REQUIRE_PG_INTO(user_, "user");
    login_ = textValue(user_, QStringLiteral("user"));
    r01::hostdb::HostDatabase::InstallProfiles();
  }

  // The generated day on the server, for the login user.
  void buildDay() {
    const Outcome day = Outcome::Dispatch({"demo-db", owner_, "--force", "--seed", "7", "--animals",
                                           QString::number(kAnimals), "--date", kDate, "--user", login_});
    ASSERT_EQ(day.status, 0) << day.err.toStdString();
  }

  // The arguments of a report command on line for the login user.
  QStringList reportArgs(const QStringList& command, const QString& line, const QString& db = QString()) const {
    return command +
           QStringList{"--db", db.isNull() ? user_ : db, "--user", login_, "--company", "1", "--line", line, "--date",
                       kDate};
  }

  // A child r01 with standard input at its end (a prompt would find nothing to read).
  std::unique_ptr<QProcess> start(const QStringList& args, const QProcessEnvironment& env = {}) const {
    auto p = std::make_unique<QProcess>();
    p->setProcessEnvironment(env.isEmpty() ? QProcessEnvironment::systemEnvironment() : env);
    p->start(QStringLiteral(R01_PROGRAM_PATH), args);
    p->closeWriteChannel();
    return p;
  }
  static Finished finish(QProcess& p, int timeoutMs = 120000) {
    Finished r;
    if (p.state() != QProcess::NotRunning) p.waitForFinished(timeoutMs);
    if (p.state() == QProcess::NotRunning && p.exitStatus() == QProcess::NormalExit) r.status = p.exitCode();
    if (p.state() != QProcess::NotRunning) {
      p.kill();
      p.waitForFinished(10000);
    }
    r.out = p.readAllStandardOutput();
    r.err = QString::fromUtf8(p.readAllStandardError());
    return r;
  }
  Finished run(const QStringList& args, const QProcessEnvironment& env = {}) const {
    const auto p = start(args, env);
    return finish(*p);
  }

  // An owner's connection with the application role, for writing the day.
  std::unique_ptr<r01::data::Connection> ownerConnection() const {
    auto c = std::make_unique<r01::data::Connection>();
    c->SetParam(QStringLiteral("Database"), owner_);
    r01::hostdb::HostDatabase::EnableRole(*c, kRolePassword);
    return c;
  }

  QTemporaryDir dir_;
  std::unique_ptr<r01::testing::ScopedConfigHome> config_;
  QString owner_, user_, login_;
};

// Commits new lots of the day, one lot (order, lot, receipt, corral
// allocation, permit, animal records) per transaction, as the database's
// owner: lot k goes to line kLines[k % 2] with 5 + k % 7 males, copying the
// buyer, farm and destination of a lot of that line, so it adds its head to
// that destination in the legend (which the test checks against the rows
// once the writer is done).
class LotWriter {
 public:
  // What a line's new lots copy.
  struct Pattern {
    QString line;
    qint64 company = 0, buyer = 0, farm = 0, destination = 0;
    QString code;  // the destination's code (SIGLA)
    int nextSequence = 0;
  };

  LotWriter(r01::data::Connection& owner, std::vector<Pattern> patterns, qint64 male)
      : owner_(owner), patterns_(std::move(patterns)), male_(male) {}

  // Lots committed so far.
  int Committed() const { return committed_; }
  // The line and head of lot k (from 0), and its destination's code.
  const Pattern& PatternOf(int k) const { return patterns_[static_cast<size_t>(k) % patterns_.size()]; }
  static int HeadOf(int k) { return 5 + k % 7; }

  // Commits the next lot.
  void CommitNext() {
    const int k = committed_;
    Pattern& p = patterns_[static_cast<size_t>(k) % patterns_.size()];
    const qint64 base = kFirstId + 100LL * k;
    const int head = HeadOf(k);
    const QString n = QStringLiteral("%1");
    owner_.StartTransaction();
    try {
      insert("NORVA_PEC.ORDEM_COMPRA_GADO",
             "ID_ORDEM_COMPRA_GADO, ID_LINHA_PRODUCAO, CODIGO_EMPRESA, ID_ENTIDADE_ACESSOR, ID_PROPRIEDADE_RURAL",
             {n.arg(base), p.line, n.arg(p.company), n.arg(p.buyer), n.arg(p.farm)});
      insert("NORVA_PEC.LOTE_ABATE", "ID_LOTE_ABATE, SEQUENCIA, DATA, ID_ORDEM_COMPRA_GADO, ID_DESTINO_ABATE",
             {n.arg(base + 1), n.arg(p.nextSequence), "'" + kDate + " 00:00:00'", n.arg(base), n.arg(p.destination)});
      insert("NORVA_PEC.RECEBIMENTO_GADO",
             "ID_RECEBIMENTO_GADO, ID_ORDEM_COMPRA_GADO, ID_PROPRIEDADE_RURAL, DATA_CHEGADA",
             {n.arg(base + 2), n.arg(base), n.arg(p.farm), "'2024-03-14 21:30:00'"});
      insert("NORVA_PEC.ITEM_RECEBIMENTO_GADO", "ID_ITEM_RECEBIMENTO_GADO, ID_RECEBIMENTO_GADO, ID_ESPECIE_GADO",
             {n.arg(base + 3), n.arg(base + 2), n.arg(male_)});
      insert("NORVA_PEC.LOTE_ABATE_CURRAL",
             "ID_LOTE_ABATE_CURRAL, ID_LOTE_ABATE, ID_ITEM_RECEBIMENTO_GADO, SITUACAO, QUANTIDADE, "
             "QUANTIDADE_REJEITADO, QUANTIDADE_EMERGENCIA, QUANTIDADE_MORTO, CURRAL",
             {n.arg(base + 4), n.arg(base + 1), n.arg(base + 3), "'C'", n.arg(head), "0", "0", "0", "'01'"});
      insert("NORVA_PEC.GTA", "ID_GTA, ID_RECEBIMENTO_GADO, ID_LOTE_ABATE, DESCLASSIFICADO, FAIXA1_M, FAIXA1_F, NUMERO",
             {n.arg(base + 5), n.arg(base + 2), n.arg(base + 1), "0", n.arg(head), "0", n.arg(900000 + k)});
      for (int a = 0; a < head; ++a)
        insert("NORVA_PEC.DIA", "ID_DIA, ID_GTA, SEXO, DESCLASSIFICADO",
               {n.arg(base + 10 + a), n.arg(base + 5), "'M'", "0"});
      owner_.Commit();
    } catch (...) {
      owner_.Rollback();
      throw;
    }
    ++p.nextSequence;
    ++committed_;
  }

 private:
  void insert(const char* table, const char* columns, const QStringList& values) {
    owner_.ExecSQL(QStringLiteral("insert into %1 (%2) values (%3)")
                       .arg(QLatin1String(table), QLatin1String(columns), values.join(QStringLiteral(", "))));
  }

  r01::data::Connection& owner_;
  std::vector<Pattern> patterns_;
  qint64 male_;
  int committed_ = 0;
};

TEST_F(host_PgLoad, ConcurrentLegendsEachMatchOneStateTheirRunCouldSee) {
  buildDay();
  QElapsedTimer clock;
  clock.start();
  const auto owner = ownerConnection();

  // The base day: each line's legend agrees with its rows, and its first
  // lot for an export destination gives the pattern of the writer's lots.
  QHash<QString, QMap<QString, qint64>> base;
  std::vector<LotWriter::Pattern> patterns;
  for (const QString& line : kLines) {
    const Finished rows = run(reportArgs({"rows", "--gta-mode", "0"}, line));
    const Finished legend = run(reportArgs({"legend", "--kind", "habilitacoes"}, line));
    ASSERT_EQ(rows.status, 0) << rows.err.toStdString();
    ASSERT_EQ(legend.status, 0) << legend.err.toStdString();
    base[line] = legendCounts(QString::fromUtf8(legend.out));
    ASSERT_FALSE(base[line].isEmpty()) << "line " << line.toStdString() << " has no destination legend";
    ASSERT_EQ(describe(base[line]), describe(legendOfRows(QString::fromUtf8(rows.out))))
        << "line " << line.toStdString();

    r01::data::Query q(owner.get());
    q.SetSQLText(
        QStringLiteral(
            "select O.CODIGO_EMPRESA, O.ID_ENTIDADE_ACESSOR, O.ID_PROPRIEDADE_RURAL, L.ID_DESTINO_ABATE, "
            "D.SIGLA, (select max(L2.SEQUENCIA) from NORVA_PEC.LOTE_ABATE L2 join NORVA_PEC.ORDEM_COMPRA_GADO "
            "O2 on O2.ID_ORDEM_COMPRA_GADO = L2.ID_ORDEM_COMPRA_GADO where O2.ID_LINHA_PRODUCAO = %1 and "
            "L2.DATA = L.DATA) MAXSEQ "
            "from NORVA_PEC.LOTE_ABATE L "
            "join NORVA_PEC.ORDEM_COMPRA_GADO O on O.ID_ORDEM_COMPRA_GADO = L.ID_ORDEM_COMPRA_GADO "
            "join NORVA_PEC.DESTINO_ABATE D on D.ID_DESTINO_ABATE = L.ID_DESTINO_ABATE "
            "where O.ID_LINHA_PRODUCAO = %1 and L.DATA = to_date('%2', 'yyyy-mm-dd') and D.SIGLA in ('UE', 'CHN', 'HLL', 'MIR') "
            "order by L.SEQUENCIA")
            .arg(line, kDate));
    q.Open();
    ASSERT_FALSE(q.IsEmpty()) << "line " << line.toStdString() << " has no lot for an export destination";
    LotWriter::Pattern p;
    p.line = line;
    p.company = q.Fields(0).AsInteger();
    p.buyer = q.Fields(1).AsInteger();
    p.farm = q.Fields(2).AsInteger();
    p.destination = q.Fields(3).AsInteger();
    p.code = q.Fields(4).AsString();
    p.nextSequence = q.Fields(5).AsInteger() + 1;
    patterns.push_back(p);
  }
  qint64 male = 0;
  {
    r01::data::Query q(owner.get());
    q.SetSQLText(QStringLiteral("select min(ID_ESPECIE_GADO) from NORVA_PEC.ESPECIE_GADO where SEXO = 'M'"));
    q.Open();
    male = q.Fields(0).AsInteger();
  }
  LotWriter writer(*owner, patterns, male);

  // The legend of line after the first k lots.
  const auto expected = [&](const QString& line, int k) {
    QMap<QString, qint64> counts = base[line];
    for (int i = 0; i < k; ++i)
      if (writer.PatternOf(i).line == line) counts[writer.PatternOf(i).code] += LotWriter::HeadOf(i);
    return counts;
  };

  // The sessions, each a workstation running its rounds one after the other.
  struct Session {
    QString line;
    int round = 0;
    int committedAtStart = 0;
    std::unique_ptr<QProcess> process;
  };
  std::vector<Session> sessions(kSessions);
  for (int i = 0; i < kSessions; ++i) sessions[static_cast<size_t>(i)].line = kLines[i % kLines.size()];
  const auto launch = [&](Session& s) {
    s.committedAtStart = writer.Committed();
    s.process = start(reportArgs({"legend", "--kind", "habilitacoes"}, s.line));
  };
  for (Session& s : sessions) launch(s);

  int runs = 0, runsAcrossCommits = 0, failures = 0;
  QElapsedTimer sinceCommit;
  sinceCommit.start();
  for (int running = kSessions; running > 0;) {
    if (sinceCommit.elapsed() >= kCommitEvery) {
      ASSERT_NO_THROW(writer.CommitNext());
      sinceCommit.restart();
    }
    for (Session& s : sessions) {
      if (!s.process || !s.process->waitForFinished(1)) continue;
      const Finished r = finish(*s.process);
      const int committedAtEnd = writer.Committed();
      ++runs;
      const std::string what = QStringLiteral("line %1, round %2, lots committed %3..%4")
                                   .arg(s.line)
                                   .arg(s.round)
                                   .arg(s.committedAtStart)
                                   .arg(committedAtEnd)
                                   .toStdString();
      EXPECT_EQ(r.status, 0) << what << ": " << r.err.toStdString();
      const QMap<QString, qint64> got = legendCounts(QString::fromUtf8(r.out));
      bool matched = false;
      for (int k = s.committedAtStart; k <= committedAtEnd && !matched; ++k) matched = got == expected(s.line, k);
      if (committedAtEnd > s.committedAtStart) ++runsAcrossCommits;
      if (!matched && failures++ < 5) {
        QString states;
        for (int k = s.committedAtStart; k <= committedAtEnd; ++k)
          states += QStringLiteral("\n  after %1 lots: %2").arg(k).arg(describe(expected(s.line, k)));
        ADD_FAILURE() << what << ": the legend " << describe(got).toStdString()
                      << " is the legend of none of the states the run could see:" << states.toStdString();
      }
      if (++s.round < kRounds) {
        launch(s);
      } else {
        s.process.reset();
        --running;
      }
    }
  }
  EXPECT_EQ(failures, 0);
  EXPECT_EQ(runs, kSessions * kRounds);
  // The writer's commits landed while runs were going on.
  EXPECT_GT(writer.Committed(), 4);
  EXPECT_GT(runsAcrossCommits, runs / 4);

  // At the end, quiet again: each legend agrees with its rows and is the
  // legend of the base day plus every lot written.
  for (const QString& line : kLines) {
    const Finished rows = run(reportArgs({"rows"}, line));
    const Finished legend = run(reportArgs({"legend", "--kind", "habilitacoes"}, line));
    ASSERT_EQ(rows.status, 0) << rows.err.toStdString();
    ASSERT_EQ(legend.status, 0) << legend.err.toStdString();
    const QMap<QString, qint64> counts = legendCounts(QString::fromUtf8(legend.out));
    EXPECT_EQ(describe(counts), describe(legendOfRows(QString::fromUtf8(rows.out)))) << line.toStdString();
    EXPECT_EQ(describe(counts), describe(expected(line, writer.Committed()))) << line.toStdString();
  }
  std::cerr << "[ load     ] " << runs << " runs of " << kSessions << " sessions, " << writer.Committed()
            << " lots committed meanwhile, " << runsAcrossCommits << " runs saw commits, " << clock.elapsed() / 1000.0
            << " s\n";
}

// The server stopped while a render waits on it (the owner holds a lock on
// the lots the rows read): one error line and exit status 1, the previous
// PDF untouched and nothing else left in its folder; while the server is
// down a run fails at once the same way; once it is back, the next run
// writes the report.
TEST_F(host_PgLoad, AServerStoppedMidRunKeepsThePreviousPdfAndTheNextRunWorks) {
  buildDay();
  ServerRestart server;
  const QDir folder(dir_.filePath(QStringLiteral("out")));
  ASSERT_TRUE(folder.mkpath(QStringLiteral(".")));
  const QString pdf = folder.filePath(QStringLiteral("r.pdf"));
  const QByteArray previous = "%PDF-1.4 the previous report\n";
  {
    QFile f(pdf);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly) && f.write(previous) == previous.size());
  }
  const auto contentOf = [&] {
    QFile f(pdf);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  };
  const QStringList render = reportArgs({"render", "--out", pdf}, QStringLiteral("101"));

  auto holder = std::make_unique<r01::data::Connection>();
  holder->SetParam(QStringLiteral("Database"), owner_);
  holder->StartTransaction();
  holder->ExecSQL(QStringLiteral("LOCK TABLE ORA_PRIVATE.NORVA_PEC__LOTE_ABATE IN ACCESS EXCLUSIVE MODE"));
  const auto p = start(render);
  // Mid-run: its statement waits for the lock.
  r01::data::Connection watcher;
  watcher.SetParam(QStringLiteral("Database"), owner_);
  bool waiting = false;
  QElapsedTimer clock;
  clock.start();
  while (!waiting && clock.elapsed() < 60000 && p->state() != QProcess::NotRunning) {
    r01::data::Query q(&watcher);
    q.SetSQLText(QStringLiteral("select count(*) from PG_LOCKS where not GRANTED"));
    q.Open();
    waiting = q.Fields(0).AsInteger() > 0;
    if (!waiting) p->waitForFinished(50);
  }
  watcher.Close();
  ASSERT_TRUE(waiting) << "the render never waited on the server: " << p->readAllStandardError().toStdString();
  ASSERT_TRUE(server.Stop());
  holder.reset();  // its server session is gone

  const Finished stopped = finish(*p);
  EXPECT_EQ(stopped.status, 1) << stopped.err.toStdString();
  QStringList lines = errorLines(stopped.err);
  ASSERT_EQ(lines.size(), 1) << stopped.err.toStdString();
  EXPECT_TRUE(lines[0].startsWith("r01: ")) << stopped.err.toStdString();
  EXPECT_TRUE(stopped.out.isEmpty());
  EXPECT_EQ(contentOf(), previous);
  EXPECT_EQ(folder.entryList(QDir::Files | QDir::Hidden | QDir::System), QStringList{"r.pdf"});

  const Finished down = run(render);
  EXPECT_EQ(down.status, 1) << down.err.toStdString();
  lines = errorLines(down.err);
  ASSERT_EQ(lines.size(), 1) << down.err.toStdString();
  EXPECT_TRUE(lines[0].startsWith("r01: cannot open a session: ")) << down.err.toStdString();
  EXPECT_EQ(contentOf(), previous);

  ASSERT_TRUE(server.Start());
  const Finished back = run(render);
  EXPECT_EQ(back.status, 0) << back.err.toStdString();
  EXPECT_EQ(QString::fromUtf8(back.out), pdf + "\n");
  const QByteArray written = contentOf();
  EXPECT_TRUE(written.startsWith("%PDF-") && written.trimmed().endsWith("%%EOF")) << written.left(40).toStdString();
  EXPECT_EQ(folder.entryList(QDir::Files | QDir::Hidden | QDir::System), QStringList{"r.pdf"});
}

// Connections that cannot be made: one line, exit status 1, at once (no
// prompt waits for a password; standard input is at its end), no password
// in the output, and no file written.
TEST_F(host_PgLoad, ConnectionFaultsAreOneLineWithoutPromptOrPassword) {
  const QString password = textValue(user_, QStringLiteral("password"));
  ASSERT_FALSE(password.isEmpty());
  const QString wrong = QStringLiteral("Wrong-Passw0rd-5150");
  // A port nobody listens on: one the system hands out, closed again.
  const int probe = ::socket(AF_INET, SOCK_STREAM, 0);
  ASSERT_GE(probe, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  ASSERT_EQ(::bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  ASSERT_EQ(::getsockname(probe, reinterpret_cast<sockaddr*>(&address), &length), 0);
  ::close(probe);
  const QString closedPort = QString::number(ntohs(address.sin_port));
  // A settings folder whose role password is not the database's.
  const QString otherConfig = dir_.filePath(QStringLiteral("other-config"));
  ASSERT_TRUE(QDir().mkpath(otherConfig));
  {
    r01::testing::ScopedConfigHome other(otherConfig);
    r01::session::ModuleSettings::SetRolePassword(QStringLiteral("NOT-THE-ROLE-PASSWORD"));
  }
  buildDay();

  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.remove(QStringLiteral("PGPASSWORD"));
  env.insert(QStringLiteral("PGPASSFILE"), dir_.filePath(QStringLiteral("no-such-pgpass")));
  QProcessEnvironment otherRole = env;
  otherRole.insert(QStringLiteral("XDG_CONFIG_HOME"), otherConfig);

  const QString noPassword = withValue(user_, QStringLiteral("password"), QString());
  struct Case {
    const char* what;
    QString db;
    QStringList extra;  // more options
    QProcessEnvironment env;
    const char* cause;  // a part of the error line
  };
  const Case cases[] = {
      {"closed port",
       withValue(withValue(user_, QStringLiteral("host"), QStringLiteral("127.0.0.1")), QStringLiteral("port"),
                 closedPort),
       {},
       env,
       "Connection refused"},
      {"missing database",
       withValue(user_, QStringLiteral("dbname"), QStringLiteral("r01_no_such_database")),
       {},
       env,
       "does not exist"},
      {"wrong password in the text",
       withValue(user_, QStringLiteral("password"), wrong),
       {},
       env,
       "password authentication failed"},
      {"wrong --password", noPassword, {"--password", wrong}, env, "password authentication failed"},
      {"no password at all", noPassword, {}, env, "no password supplied"},
      {"wrong role password in the settings", user_, {}, otherRole, "missing or invalid password for role"},
  };
  for (const Case& c : cases) {
    const QString pdf = dir_.filePath(QStringLiteral("fault.pdf"));
    QElapsedTimer clock;
    clock.start();
    const Finished r = run(reportArgs({"render", "--out", pdf}, QStringLiteral("101"), c.db) + c.extra, c.env);
    const std::string what = c.what;
    EXPECT_EQ(r.status, 1) << what << ": " << r.err.toStdString();
    EXPECT_LT(clock.elapsed(), 60000) << what;
    EXPECT_EQ(r.err.count(u'\n'), 1) << what << ": " << r.err.toStdString();
    EXPECT_TRUE(r.err.startsWith("r01: cannot open a session: ")) << what << ": " << r.err.toStdString();
    EXPECT_TRUE(r.err.contains(QString::fromUtf8(c.cause))) << what << ": " << r.err.toStdString();
    EXPECT_TRUE(r.out.isEmpty()) << what << ": " << r.out.toStdString();
    for (const QString& secret : {password, wrong, kRolePassword, QStringLiteral("NOT-THE-ROLE-PASSWORD")})
      EXPECT_FALSE(r.err.contains(secret) || r.out.contains(secret.toUtf8())) << what << ": a password is shown";
    EXPECT_FALSE(r.err.contains(QStringLiteral("Password:"), Qt::CaseInsensitive)) << what;
    EXPECT_FALSE(QFile::exists(pdf)) << what;
  }
}

}  // namespace
