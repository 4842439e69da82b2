// The report's rows and both legends of small generated days, line by line,
// against CSV files kept beside this test (tests/host/expected). The files
// were written by `r01 demo-db` with the same seed and head count followed
// by `r01 rows` and `r01 legend`; any change in what a report shows, or in
// the generated day, shows up here as a difference.

#include "tests/support/CommandOutcome.h"
#include "tests/support/ScopedConfigHome.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using Outcome = r01::testing::CommandOutcome;

const QString kDate = QStringLiteral("2024-03-15");

struct Day {
  int seed;
  int animals;
};

// Days whose every active line has rows; line 101 carries the generator's
// special cases (long owner name, shortfall, sanitary slaughter, ...).
const Day kDays[] = {{1, 400}, {4, 900}, {8, 1000}};
const char* const kLines[] = {"101", "201", "301", "302"};

QByteArray expected(const QString& day, const QString& name) {
  QFile f(QStringLiteral(R01_EXPECTED_DIR "/%1/%2.csv").arg(day, name));
  if (!f.open(QIODevice::ReadOnly)) {
    ADD_FAILURE() << "missing expected file " << f.fileName().toStdString();
    return {};
  }
  return f.readAll();
}

TEST(host_GeneratedDayOutput, RowsAndLegendsMatchTheStoredFiles) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("config")));
  const r01::testing::ScopedConfigHome config(dir.filePath(QStringLiteral("config")));

  for (const Day& d : kDays) {
    const QString day = QStringLiteral("day-%1-%2").arg(d.seed).arg(d.animals);
    const QString db = dir.filePath(day + QStringLiteral(".db"));
    const Outcome built = Outcome::Dispatch(
        {"demo-db", db, "--seed", QString::number(d.seed), "--animals", QString::number(d.animals), "--date", kDate});
    ASSERT_EQ(built.status, 0) << built.err.toStdString();

    struct Output {
      QString name;
      QStringList args;
    };
    std::vector<Output> outputs;
    for (const char* line : kLines) {
      const QString l = QString::fromLatin1(line);
      const QStringList common{"--db", db, "--line", l, "--date", kDate};
      outputs.push_back({l + "-rows", QStringList{"rows"} + common + QStringList{"--gta-mode", "0"}});
      outputs.push_back({l + "-motivos", QStringList{"legend"} + common + QStringList{"--kind", "motivos"}});
      outputs.push_back({l + "-habilitacoes", QStringList{"legend"} + common + QStringList{"--kind", "habilitacoes"}});
    }
    outputs.push_back({"101-rows-every-permit",
                       QStringList{"rows", "--db", db, "--line", "101", "--date", kDate, "--gta-mode", "1"}});

    for (const Output& o : outputs) {
      const Outcome run = Outcome::Dispatch(o.args);
      ASSERT_EQ(run.status, 0) << o.args.join(' ').toStdString() << "\n" << run.err.toStdString();
      EXPECT_EQ(run.out.toStdString(), expected(day, o.name).toStdString())
          << day.toStdString() << " " << o.name.toStdString();
    }
  }
}

}  // namespace
