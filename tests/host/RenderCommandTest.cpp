// "r01 render": the report window's run without a screen, to PDF and PNG,
// read back with the poppler tools; and its one-line errors.

#include "CommandOutcome.h"
#include "Connection.h"
#include "ConnectionText.h"
#include "DateTime.h"
#include "DemoDayGenerator.h"
#include "GlobalLibrary.h"
#include "HostDatabaseFixture.h"
#include "ModuleSettings.h"
#include "PdfProbe.h"
#include "ReportData.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <csignal>

using namespace r01;
using r01::testing::CommandOutcome;
using r01::testing::PdfProbe;

namespace {

const QDate kDay(2024, 3, 15);

// Runs of whitespace as one space, so that texts match across columns.
QString words(const QString& text) { return text.simplified(); }

// A generated day on kDay, large enough for progress lines (over ten pages).
class host_RenderCommand : public ::testing::Test {
 protected:
  void SetUp() override {
    hostdb::DemoDayGenerator::Options options;
    options.animals = 12000;
    options.date = kDay;
    hostdb::DemoDayGenerator::Generate(*host.Connect(), options);
  }
  // The lot numbers of line 101's report rows and their total head, read
  // from the report's data side.
  std::pair<QStringList, qint64> reportRows() const {
    session::TGlobal_Library lib;
    lib.Connect(
        session::ConnectionText::ParseText("SERVER NAME=" + host.Path() + "\nUSER NAME=OPERADOR\nDEFAULT COMPANY=1"));
    monitoring::TReportData report(lib.DBXConnection);
    report.DefineParametrosRelatorio(101, data::DateTimeConv::encode(kDay), 0);
    report.AbreRelatorio();
    QStringList lots;
    qint64 head = 0;
    data::ClientDataSet& rows = report.cds_Relatorio;
    for (rows.First(); !rows.Eof(); rows.Next()) {
      const QString lot = rows.FieldByName(QStringLiteral("SEQUENCIA")).AsString().trimmed();
      if (!lot.isEmpty() && !lots.contains(lot)) lots << lot;
      head += static_cast<qint64>(rows.FieldByName(QStringLiteral("QUANTIDADE_TOTAL")).AsFloat());
    }
    return {lots, head};
  }
  QStringList args(const QString& out, const QString& line = QStringLiteral("101")) const {
    return {"render", "--db", host.Path(), "--company", "1", "--line", line, "--date", "2024-03-15", "--out", out};
  }
  r01::testing::HostDatabaseFixture host;
};

TEST_F(host_RenderCommand, WritesTheReportOfTheLineAndDateToPdfAndPng) {
  const QString pdf = host.FilePath("r01.pdf");
  const CommandOutcome o = CommandOutcome::Dispatch(args(pdf));
  ASSERT_EQ(o.status, 0) << o.err.toStdString();
  EXPECT_EQ(o.out, pdf + "\n");

  const PdfProbe probe(pdf);
  const QString text = probe.Text();
  if (text.isNull()) GTEST_SKIP() << "poppler-utils (pdftotext, pdfinfo) are not installed";
  const QString all = words(text);
  for (const char* expected :
       {"Monitoramento Diário de Animais - Ocorrências Etapa Curral", "Linha Produção: 101 - Abate de Bovinos",
        "Data do Abate: 15/03/2024", "Total Geral", "Habilitações Código Descrição Qtde"})
    EXPECT_TRUE(all.contains(QString::fromUtf8(expected))) << expected;
  // Every lot of the report rows starts its line with its number and corrals; the grand total is their head.
  const auto [lots, head] = reportRows();
  ASSERT_FALSE(lots.isEmpty());
  for (const QString& lot : lots)
    EXPECT_TRUE(text.contains(
        QRegularExpression(QStringLiteral("^\\s*%1\\s+[0-9]{2}[,\\s]").arg(lot), QRegularExpression::MultilineOption)))
        << "lot " << lot.toStdString();
  const QRegularExpressionMatch grand =
      QRegularExpression(QStringLiteral("Total Geral\\s+(\\d+)\\s+(\\d+)\\s+(\\d+)")).match(text);
  ASSERT_TRUE(grand.hasMatch());
  EXPECT_EQ(grand.captured(1).toInt() + grand.captured(2).toInt(), grand.captured(3).toInt());
  EXPECT_EQ(grand.captured(3).toLongLong(), head);

  // The document carries the report's title, not the print job's name.
  EXPECT_EQ(QRegularExpression(QStringLiteral("^Title:\\s+(.*)$"), QRegularExpression::MultilineOption)
                .match(probe.Info())
                .captured(1)
                .toStdString(),
            "R01 - Monitoramento Diário de Animais - Ocorrências Etapa Curral");

  const int pages = probe.PageCount();
  EXPECT_EQ(pages, text.count(u'\f'));
  ASSERT_GE(pages, 10);
  // Progress: every tenth page generated, on standard error.
  QString progress;
  for (int p = 10; p <= pages; p += 10) progress += QStringLiteral("render: page %1\n").arg(p);
  EXPECT_EQ(o.err, progress);

  // PNG: one file per page, as many as the PDF has.
  const CommandOutcome png = CommandOutcome::Dispatch(args(host.FilePath("r01.png")));
  ASSERT_EQ(png.status, 0) << png.err.toStdString();
  const QStringList files = png.out.split(u'\n', Qt::SkipEmptyParts);
  EXPECT_EQ(files.size(), pages);
  for (const QString& f : files) EXPECT_GT(QFileInfo(f).size(), 1000) << f.toStdString();
}

// A render that fails keeps the file the name had before, byte for byte, and
// leaves nothing else in the folder: the real program, once on a line it may
// not report on and once unable to write more than a few kilobytes (a file
// size limit stands in for a full disk).
TEST_F(host_RenderCommand, AFailedRenderKeepsTheFileThatWasThere) {
  QDir folder(host.FilePath(QStringLiteral("out")));
  ASSERT_TRUE(folder.mkpath(QStringLiteral(".")));
  const QByteArray old = "the previous, good document\n";
  struct Case {
    QString out;   // the --out argument
    QString kept;  // the file there before (PNG: the first page of a longer report)
    QString line;
    bool sizeLimit;
    const char* cause;
  };
  const Case cases[] = {
      {folder.filePath("r.pdf"), folder.filePath("r.pdf"), "102", false, "production line 102 is not"},
      {folder.filePath("r.pdf"), folder.filePath("r.pdf"), "101", true, "File too large"},
      {folder.filePath("r.png"), folder.filePath("r-1.png"), "101", true, "File too large"},
  };
  for (const Case& c : cases) {
    const std::string what = c.out.toStdString() + (c.sizeLimit ? " with a size limit" : "");
    QFile kept(c.kept);
    ASSERT_TRUE(kept.open(QIODevice::WriteOnly) && kept.write(old) == old.size());
    kept.close();
    const QStringList before = folder.entryList(QDir::Files);

    QProcess program;
    if (c.sizeLimit)
      program.setChildProcessModifier([] {
        std::signal(SIGXFSZ, SIG_IGN);  // a write past the limit fails instead of ending the process
        const rlimit limit{16 * 1024, 16 * 1024};
        setrlimit(RLIMIT_FSIZE, &limit);
      });
    program.start(QStringLiteral(R01_PROGRAM_PATH), args(c.out, c.line));
    ASSERT_TRUE(program.waitForFinished(120000)) << what;
    const QString err = QString::fromUtf8(program.readAllStandardError());
    EXPECT_EQ(program.exitCode(), 1) << what << "\n" << err.toStdString();
    EXPECT_TRUE(err.contains(QString::fromUtf8(c.cause))) << what << "\n" << err.toStdString();
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly)) << what;
    EXPECT_EQ(kept.readAll(), old) << what;
    kept.close();
    EXPECT_EQ(folder.entryList(QDir::Files), before) << what;
  }
  // A render that succeeds replaces the file.
  const CommandOutcome o = CommandOutcome::Dispatch(args(folder.filePath("r.pdf")));
  ASSERT_EQ(o.status, 0) << o.err.toStdString();
  QFile pdf(folder.filePath("r.pdf"));
  ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
  EXPECT_TRUE(pdf.readAll().startsWith("%PDF-"));
  EXPECT_EQ(folder.entryList(QDir::Files), QStringList({"r-1.png", "r.pdf"}));
}

TEST_F(host_RenderCommand, BadArgumentsGiveOneLineErrorsAndNoFile) {
  const QString pdf = host.FilePath("bad.pdf");
  struct Case {
    QStringList args;
    int status;
    const char* contains;
  };
  const Case cases[] = {
      {args(pdf, "102"), 1, "production line 102 is not an active slaughter line"},
      {args(pdf, "999"), 1, "production line 999 is not"},
      {{"render", "--db", host.Path(), "--line", "101", "--date", "2024-02-30", "--out", pdf},
       2,
       "--date needs a date as YYYY-MM-DD"},
      {{"render", "--db", host.Path(), "--line", "101", "--date", "0001-01-01", "--out", pdf},
       2,
       "--date must lie between"},
      {args(host.FilePath("r01.txt")), 2, "--out must end in .pdf or .png"},
      {args(host.FilePath("missing/r01.pdf")), 2, "--out names a folder that does not exist"},
      {{"render", "--db", host.Path(), "--line", "101", "--date", "2024-03-15"},
       2,
       "--out FILE.pdf|FILE.png is required"},
      {{"render", "--db", host.FilePath("none.db"), "--line", "101", "--date", "2024-03-15", "--out", pdf},
       1,
       "Cannot open database"},
  };
  for (const Case& c : cases) {
    const CommandOutcome o = CommandOutcome::Dispatch(c.args);
    EXPECT_EQ(o.status, c.status) << c.args.join(' ').toStdString() << "\n" << o.err.toStdString();
    EXPECT_TRUE(o.err.contains(QString::fromUtf8(c.contains))) << o.err.toStdString();
    EXPECT_EQ(o.err.count(u'\n'), 1) << o.err.toStdString();
    EXPECT_TRUE(o.out.isEmpty());
  }
  EXPECT_FALSE(QFileInfo::exists(pdf));

  // A session whose set-up fails: the first line of the database's error.
  session::ModuleSettings::SetRolePassword(QStringLiteral("NOT-THE-ROLE-PASSWORD"));
  const CommandOutcome o = CommandOutcome::Dispatch(args(pdf));
  EXPECT_EQ(o.status, 1);
  EXPECT_TRUE(o.err.startsWith("r01: cannot open a session: ")) << o.err.toStdString();
  EXPECT_EQ(o.err.count(u'\n'), 1) << o.err.toStdString();
  EXPECT_FALSE(QFileInfo::exists(pdf));
}

}  // namespace
