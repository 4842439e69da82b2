/*
 * Asks the project's script for a role's connection text, then whether the server is running, and
 * remembers the outcome per role for the rest of the process. The macros in the header turn an
 * empty text into a failed or skipped test.
 */
#include "tests/support/PgTestServer.h"

#include <QHash>
#include <QProcess>
#include <QProcessEnvironment>

namespace r01::testing {

QString PgTestServer::ConnectionText(const QString& who, QString* why) {
  struct Answer {
    QString text, why;
  };
  // Failures are remembered too, so a server started later goes unnoticed by this process. The
  // hash has no lock.
  static QHash<QString, Answer> answers;
  auto it = answers.find(who);
  if (it == answers.end()) {
    Answer a;
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // An R01_PG_DIR already in the environment wins over the compiled-in folder.
    if (!env.contains(QStringLiteral("R01_PG_DIR")))
      env.insert(QStringLiteral("R01_PG_DIR"), QStringLiteral(R01_PG_DIR));
    p.setProcessEnvironment(env);
    p.start(QStringLiteral("bash"), {QStringLiteral(R01_PG_SCRIPT), QStringLiteral("url"), who});
    const bool ran = p.waitForFinished(60000);
    const QString out = QString::fromUtf8(p.readAllStandardOutput()).trimmed();
    if (ran && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0 && !out.isEmpty()) {
      // The url command's success is not taken as proof of a running server, hence the second
      // call.
      QProcess status;
      status.setProcessEnvironment(env);
      status.start(QStringLiteral("bash"), {QStringLiteral(R01_PG_SCRIPT), QStringLiteral("status")});
      if (status.waitForFinished(60000) && status.exitCode() == 0)
        a.text = out;
      else
        a.why = QStringLiteral("the private PostgreSQL server is not running (scripts/pg.sh start)");
    } else {
      a.why = QStringLiteral("no private PostgreSQL server: scripts/pg.sh url %1 failed: %2")
                  .arg(who, QString::fromUtf8(p.readAllStandardError()).trimmed());
    }
    it = answers.insert(who, a);
  }
  if (why) *why = it->why;
  return it->text;
}

bool PgTestServer::MustRun() { return qEnvironmentVariable("CI") == QStringLiteral("true"); }

}  // namespace r01::testing
