// "r01 render": the report window's run without a screen, to PDF and PNG,
// read back with the poppler tools; every kind of --out (files, links,
// devices, FIFOs, standard output); and its one-line errors.

#include "hostdb/DemoDayGenerator.h"
#include "platform/data/Connection.h"
#include "platform/data/DateTime.h"
#include "reports/ReportData.h"
#include "session/GlobalLibrary.h"
#include "session/ModuleSettings.h"
#include "tests/support/CommandOutcome.h"
#include "tests/support/FifoReader.h"
#include "tests/support/HostDatabaseFixture.h"
#include "tests/support/PdfProbe.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <csignal>
#include <optional>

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
    host.OpenSession(lib, 1);
    reports::TReportData report(lib.DBXConnection);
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
  for (const char* expected : {"Monitoramento Diário de Animais - Ocorrências Etapa Curral",
                               "Linha Produção: 101 - Sala de Abate 1 - Planta Nova Andradina",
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
      {args(host.FilePath("r01.txt")), 2, "--out must end in .pdf, .png or .xlsx"},
      {args(host.FilePath("missing/r01.pdf")), 2, "--out names a folder that does not exist"},
      {{"render", "--db", host.Path(), "--line", "101", "--date", "2024-03-15"},
       2,
       "--out FILE.pdf|FILE.png|FILE.xlsx is required"},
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

// The text pdftotext reads from PDF bytes given on its standard input, the
// emission time (to the minute) masked; null when pdftotext is not installed.
QString pdfText(const QByteArray& pdf) {
  const QString tool = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
  if (tool.isEmpty()) return QString();
  QProcess p;
  p.start(tool, {QStringLiteral("-layout"), QStringLiteral("-"), QStringLiteral("-")});
  p.write(pdf);
  p.closeWriteChannel();
  if (!p.waitForFinished(60000)) return QStringLiteral("(pdftotext did not finish)");
  static const QRegularExpression emission(QStringLiteral("Emissão: \\S+ \\d\\d:\\d\\d"));
  return QString::fromUtf8(p.readAllStandardOutput()).replace(emission, QStringLiteral("Emissão: (time)"));
}

// A whole PDF document: its header first and its end-of-file mark last.
bool isPdf(const QByteArray& bytes) { return bytes.startsWith("%PDF-") && bytes.trimmed().endsWith("%%EOF"); }

// The file type of a path itself (a link is a link): S_IFREG, S_IFLNK, S_IFCHR, ...; 0 when it is missing.
mode_t kindOf(const QString& path) {
  struct stat st {};
  return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? (st.st_mode & S_IFMT) : 0;
}

QByteArray contentOf(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

using r01::testing::FifoReader;

// Every kind of --out, run through the real program: what is on disk
// afterwards (links stay links and their targets take the document; device
// nodes and FIFOs stay what they were) and what a stream received.
TEST_F(host_RenderCommand, OutputsReplaceFilesAndLinkTargetsAndStreamIntoEverythingElse) {
  QDir dir(host.FilePath(QStringLiteral("kinds")));
  ASSERT_TRUE(dir.mkpath(QStringLiteral("elsewhere")));
  const QString elsewhere = dir.filePath(QStringLiteral("elsewhere"));
  const QByteArray old = "the previous document\n";
  const auto plant = [&](const QString& path) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(old) == old.size();
  };
  const auto link = [](const QString& target, const QString& name) {
    return ::symlink(QFile::encodeName(target).constData(), QFile::encodeName(name).constData()) == 0;
  };
  ASSERT_TRUE(plant(dir.filePath("plain.pdf")));
  ASSERT_TRUE(plant(elsewhere + "/target.pdf"));
  ASSERT_TRUE(link(elsewhere + "/target.pdf", dir.filePath("link.pdf")));
  // A relative chain: chain.pdf -> link2.pdf -> elsewhere/chained.pdf.
  ASSERT_TRUE(plant(elsewhere + "/chained.pdf"));
  ASSERT_TRUE(link("elsewhere/chained.pdf", dir.filePath("link2.pdf")));
  ASSERT_TRUE(link("link2.pdf", dir.filePath("chain.pdf")));
  ASSERT_TRUE(link("elsewhere/new.pdf", dir.filePath("dangling.pdf")));
  ASSERT_TRUE(link("missing/new.pdf", dir.filePath("nowhere.pdf")));
  // The device nodes the links point at: nodes of our own where we may make
  // them (as root), so that a writer that replaced its target could only
  // harm those; else the system's.
  const auto node = [&](const char* name, unsigned minor, const QString& system) {
    const QString path = dir.filePath(QString::fromLatin1(name));
    return ::mknod(QFile::encodeName(path).constData(), S_IFCHR | 0666, makedev(1, minor)) == 0 ? path : system;
  };
  const QString nullNode = node("null-node", 3, "/dev/null");
  const QString fullNode = node("full-node", 7, "/dev/full");
  ASSERT_TRUE(link(nullNode, dir.filePath("null.pdf")));
  ASSERT_TRUE(link(nullNode, dir.filePath("null.png")));
  ASSERT_TRUE(link(fullNode, dir.filePath("full.pdf")));
  ASSERT_TRUE(dir.mkdir(QStringLiteral("folder.pdf")));
  ASSERT_TRUE(link("loop-b.pdf", dir.filePath("loop-a.pdf")));
  ASSERT_TRUE(link("loop-a.pdf", dir.filePath("loop-b.pdf")));
  // PNG pages: a page's own name may be a link (this report has more than one page).
  ASSERT_TRUE(plant(elsewhere + "/page-1.png"));
  ASSERT_TRUE(link(elsewhere + "/page-1.png", dir.filePath("pages-1.png")));
  const QString fifo = dir.filePath(QStringLiteral("pipe"));
  ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);

  struct stat full {};
  ASSERT_EQ(::stat(QFile::encodeName(fullNode).constData(), &full), 0);
  ASSERT_TRUE(S_ISCHR(full.st_mode));

  enum class Read { Nothing, Stdout, Fifo };
  struct Case {
    QString out;        // the --out argument
    int status;         // exit status
    Read read;          // where the document's bytes are read while the program runs
    QString written;    // the file that must hold the new PDF afterwards (empty: none)
    QString listed;     // what standard output lists (for Read::Stdout: nothing but the document)
    const char* error;  // a part of the one error line
  };
  const Case cases[] = {
      {dir.filePath("plain.pdf"), 0, Read::Nothing, dir.filePath("plain.pdf"), dir.filePath("plain.pdf"), ""},
      {dir.filePath("link.pdf"), 0, Read::Nothing, elsewhere + "/target.pdf", dir.filePath("link.pdf"), ""},
      {dir.filePath("chain.pdf"), 0, Read::Nothing, elsewhere + "/chained.pdf", dir.filePath("chain.pdf"), ""},
      {dir.filePath("dangling.pdf"), 0, Read::Nothing, elsewhere + "/new.pdf", dir.filePath("dangling.pdf"), ""},
      {dir.filePath("nowhere.pdf"), 2, Read::Nothing, "", "", "--out is a symbolic link to"},
      {dir.filePath("folder.pdf"), 2, Read::Nothing, "", "", "it is a folder"},
      {dir.filePath("loop-a.pdf"), 2, Read::Nothing, "", "", "symbolic links loop"},
      {dir.filePath("null.pdf"), 0, Read::Nothing, "", dir.filePath("null.pdf"), ""},
      {"/dev/null", 0, Read::Nothing, "", "/dev/null", ""},
      {fifo, 0, Read::Fifo, "", fifo, ""},
      {"-", 0, Read::Stdout, "", "", ""},
      {"/dev/stdout", 0, Read::Stdout, "", "", ""},
      {dir.filePath("full.pdf"), 1, Read::Nothing, "", "", "No space left on device"},
      {"/dev/full", 1, Read::Nothing, "", "", "No space left on device"},
      {dir.filePath("pages.png"), 0, Read::Nothing, "", "", ""},
      // PNG to a stream takes one page, and this report has more.
      {dir.filePath("null.png"), 1, Read::Nothing, "", "", "a stream takes one PNG image and the report has"},
  };
  QString reportText;  // the text of the first complete PDF, to compare streams with
  for (const Case& c : cases) {
    const std::string what = c.out.toStdString();
    const QStringList before = QDir(elsewhere).entryList(QDir::Files | QDir::System);

    std::optional<FifoReader> reader;
    if (c.read == Read::Fifo) reader.emplace(fifo);
    QProcess program;
    program.setProcessChannelMode(QProcess::SeparateChannels);
    program.start(QStringLiteral(R01_PROGRAM_PATH), args(c.out));
    ASSERT_TRUE(program.waitForFinished(120000)) << what;
    const QByteArray fromFifo = reader ? reader->Bytes() : QByteArray();
    const QByteArray out = program.readAllStandardOutput();
    const QString err = QString::fromUtf8(program.readAllStandardError());
    EXPECT_EQ(program.exitCode(), c.status) << what << "\n" << err.toStdString();
    if (c.status != 0) {
      EXPECT_TRUE(err.contains(QString::fromUtf8(c.error))) << what << "\n" << err.toStdString();
      // One error line after the progress lines.
      const QStringList lines = err.split(u'\n', Qt::SkipEmptyParts);
      EXPECT_EQ(lines.filter(QRegularExpression("^render: page \\d+$")).size(), lines.size() - 1) << what << "\n"
                                                                                                  << err.toStdString();
      EXPECT_TRUE(lines.last().startsWith("r01: ")) << what << "\n" << err.toStdString();
      EXPECT_TRUE(out.isEmpty()) << what;
    }

    if (!c.written.isEmpty()) {
      const QByteArray pdf = contentOf(c.written);
      EXPECT_TRUE(isPdf(pdf)) << what << " -> " << c.written.toStdString();
      EXPECT_EQ(kindOf(c.written), S_IFREG) << what;
      if (reportText.isNull()) reportText = pdfText(pdf);
    }
    if (c.read == Read::Stdout) {
      EXPECT_TRUE(isPdf(out)) << what << ": standard output holds " << out.left(40).toStdString();
      const QString text = pdfText(out);
      if (!text.isNull()) {
        EXPECT_EQ(text, reportText) << what;
      }
    } else if (c.status == 0 && c.out.endsWith(".png")) {
      EXPECT_TRUE(out.startsWith(dir.filePath("pages-1.png").toUtf8() + "\n")) << out.toStdString();
    } else if (c.status == 0) {
      EXPECT_EQ(QString::fromUtf8(out), c.listed + "\n") << what;
    }
    if (c.read == Read::Fifo) {
      EXPECT_TRUE(isPdf(fromFifo)) << what << ": the FIFO carried " << fromFifo.left(40).toStdString();
      const QString text = pdfText(fromFifo);
      if (!text.isNull()) {
        EXPECT_EQ(text, reportText) << what;
      }
    }
    // Nothing is left beside the targets.
    if (c.written.isEmpty()) {
      EXPECT_EQ(QDir(elsewhere).entryList(QDir::Files | QDir::System), before) << what;
    }
  }
  EXPECT_FALSE(reportText.isEmpty()) << "pdftotext (poppler-utils) read no text";

  // Afterwards: links are links still, pointing where they did; the
  // targets not written keep their content; the device nodes and the FIFO
  // are what they were.
  for (const char* name : {"link.pdf", "link2.pdf", "chain.pdf", "dangling.pdf", "nowhere.pdf", "null.pdf", "full.pdf",
                           "null.png", "pages-1.png", "loop-a.pdf"})
    EXPECT_EQ(kindOf(dir.filePath(name)), S_IFLNK) << name;
  EXPECT_EQ(QFile::symLinkTarget(dir.filePath("link.pdf")), elsewhere + "/target.pdf");
  EXPECT_EQ(QFileInfo(dir.filePath("chain.pdf")).symLinkTarget(), dir.filePath("link2.pdf"));
  EXPECT_EQ(kindOf(dir.filePath("missing")), 0);
  EXPECT_EQ(kindOf(dir.filePath("folder.pdf")), S_IFDIR);
  EXPECT_EQ(kindOf(fifo), S_IFIFO);
  EXPECT_EQ(kindOf(nullNode), S_IFCHR);
  EXPECT_EQ(kindOf("/dev/null"), S_IFCHR);
  struct stat after {};
  ASSERT_EQ(::stat(QFile::encodeName(fullNode).constData(), &after), 0);
  EXPECT_TRUE(S_ISCHR(after.st_mode)) << fullNode.toStdString() << " is no longer a device";
  EXPECT_EQ(after.st_rdev, full.st_rdev);
  EXPECT_EQ(after.st_ino, full.st_ino);
  ASSERT_EQ(::stat("/dev/full", &after), 0);
  EXPECT_TRUE(S_ISCHR(after.st_mode)) << "/dev/full is no longer a device";
  const QByteArray page = contentOf(elsewhere + "/page-1.png");
  EXPECT_TRUE(page.startsWith("\x89PNG")) << "the link's target holds the first page";
  EXPECT_EQ(kindOf(dir.filePath("pages-2.png")), S_IFREG);
  EXPECT_EQ(QDir(dir.path()).entryList({"full-node.*", "null-node.*"}, QDir::System | QDir::Files), QStringList())
      << "temporary files beside the device nodes";
  EXPECT_EQ(QDir("/dev").entryList({"full.*", "null.*"}, QDir::System | QDir::Files), QStringList())
      << "temporary files beside the system's device nodes";
}

// "r01 demo --pdf" takes the same names: "-" puts the PDF alone on standard
// output; a link to a device node is written into, never replaced.
TEST_F(host_RenderCommand, DemoPdfFollowsTheSameRules) {
  const QString dir = host.FilePath(QStringLiteral("demo"));
  QProcess demo;
  demo.start(QStringLiteral(R01_PROGRAM_PATH), {"demo", dir, "--pdf", "-", "--animals", "400"});
  ASSERT_TRUE(demo.waitForFinished(120000));
  const QByteArray out = demo.readAllStandardOutput();
  EXPECT_EQ(demo.exitCode(), 0) << demo.readAllStandardError().toStdString();
  EXPECT_TRUE(isPdf(out)) << out.left(80).toStdString();
  const QString text = pdfText(out);
  if (!text.isNull()) {
    EXPECT_TRUE(text.contains("Linha Produção: 101")) << text.left(400).toStdString();
  }
  EXPECT_FALSE(QFileInfo::exists(dir + "/-"));

  const QString node = host.FilePath(QStringLiteral("null-node"));
  const QString target =
      ::mknod(QFile::encodeName(node).constData(), S_IFCHR | 0666, makedev(1, 3)) == 0 ? node : "/dev/null";
  ASSERT_TRUE(QFile::link(target, dir + "/null.pdf"));
  const CommandOutcome viaLink = CommandOutcome::Dispatch({"demo", dir, "--pdf", dir + "/null.pdf"});
  EXPECT_EQ(viaLink.status, 0) << viaLink.err.toStdString();
  EXPECT_EQ(kindOf(dir + "/null.pdf"), S_IFLNK);
  EXPECT_EQ(kindOf(target), S_IFCHR);

  const CommandOutcome png = CommandOutcome::Dispatch({"demo", dir, "--pdf", dir + "/r.png"});
  EXPECT_EQ(png.status, 2);
  EXPECT_TRUE(png.err.contains("--pdf must name a file ending in .pdf")) << png.err.toStdString();
}

}  // namespace
