// The file devices paint the cached pages: a PDF with real text and one
// page per report page, PNG pages at a given resolution; to streams and
// through symbolic links. (The printer device is tested with the print
// library, tests/platform/preview.)

#include "platform/report/PngDevice_p.h"
#include "tests/platform/report/ReportRenderer.h"
#include "tests/platform/report/ReportTestSupport.h"
#include "tests/support/FifoReader.h"
#include "tests/support/PdfProbe.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace r01::report;
using namespace r01::report::test;
using r01::testing::PdfProbe;

namespace {

TEST(Devices, PdfHoldsOnePagePerReportPageWithEmbeddedFontsAndRealText) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  TwoPages t;
  ReportRenderer renderer(t.report);
  renderer.SetRows("plRows", t.rows());
  t.report.Device = DeviceType::Pdf;
  t.report.OutputFileName = dir.filePath("out.pdf");
  EXPECT_EQ(t.report.Print(), QStringList{t.report.OutputFileName});
  ASSERT_EQ(t.report.PageCount(), 2);

  QFile file(t.report.OutputFileName);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QByteArray pdf = file.readAll();
  EXPECT_TRUE(pdf.startsWith("%PDF-"));
  EXPECT_TRUE(pdf.contains("/FontFile2")) << "fonts are embedded";
  const PdfProbe probe(t.report.OutputFileName);
  EXPECT_EQ(probe.PageCount(), 2);

  const QString text = probe.Text();
  if (text.isNull()) GTEST_SKIP() << "pdftotext is not installed (poppler-utils): the text of the PDF was not checked";
  EXPECT_EQ(text.count("Monitoramento Diário"), 2) << text.toStdString();
  EXPECT_TRUE(text.contains("Pecuarista Um")) << text.toStdString();
  EXPECT_TRUE(text.contains("Fazenda Dois")) << text.toStdString();
}

TEST(Devices, PngPagesAreDrawnAtTheirResolution) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  TwoPages t;
  ReportRenderer renderer(t.report);
  renderer.SetRows("plRows", t.rows());
  const QStringList files = renderer.WritePng(dir.filePath("page.png"), 100);
  ASSERT_EQ(files, (QStringList{dir.filePath("page-1.png"), dir.filePath("page-2.png")}));
  for (const QString& f : files) {
    QImage image(f);
    ASSERT_EQ(image.size(), QSize(394, 394)) << "100 mm at 100 dpi";
    // The grey square spans 10 to 30 mm: 39 to 118 px.
    EXPECT_EQ(image.pixel(78, 78), qRgb(238, 238, 238));
    EXPECT_EQ(image.pixel(20, 78), qRgb(255, 255, 255)) << "the left margin";
    EXPECT_EQ(image.pixel(130, 78), qRgb(255, 255, 255));
  }

  MemoryDataSet one({"NAME"}, {{T("Only")}});
  renderer.SetDataSet("plRows", one);
  EXPECT_EQ(renderer.Generate(), 1);
  EXPECT_EQ(renderer.WritePng(dir.filePath("single.png"), 50), QStringList{dir.filePath("single.png")});
  EXPECT_THROW(renderer.WritePng(dir.filePath("nodir/x.png"), 50), ReportError);
}

using r01::testing::FifoReader;

// A stream (here a FIFO) gets the whole document; PNG only for one page; a
// page name that is a link keeps being one and its target gets the page.
TEST(Devices, StreamsGetTheWholeDocumentAndLinksStayLinks) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString fifo = dir.filePath("pipe");
  ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
  TwoPages t;
  ReportRenderer renderer(t.report);
  renderer.SetRows("plRows", t.rows());
  ASSERT_EQ(renderer.Generate(), 2);
  {
    FifoReader reader(fifo);
    renderer.WritePdf(fifo);
    const QByteArray pdf = reader.Bytes();
    ASSERT_TRUE(pdf.startsWith("%PDF-")) << pdf.left(20).toStdString();
    EXPECT_TRUE(pdf.endsWith("%%EOF\n"));
    QFile copy(dir.filePath("copy.pdf"));
    ASSERT_TRUE(copy.open(QIODevice::WriteOnly) && copy.write(pdf) == pdf.size());
    copy.close();
    EXPECT_EQ(PdfProbe(copy.fileName()).PageCount(), 2);
  }
  {
    // Two pages cannot go to one PNG stream: an error before anything is
    // sent. (The reader end is open, so a wrong writer would not block.)
    const int fd = ::open(QFile::encodeName(fifo).constData(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(fd, 0);
    try {
      renderer.WritePng(fifo, 50);
      ADD_FAILURE() << "two PNG pages went to one stream";
    } catch (const ReportError& e) {
      EXPECT_TRUE(e.message().contains("a stream takes one PNG image and the report has 2 pages"))
          << e.message().toStdString();
    }
    char byte;
    EXPECT_EQ(::read(fd, &byte, 1), 0) << "nothing was written";
    ::close(fd);
  }
  // One page does.
  MemoryDataSet one({"NAME"}, {{T("Only")}});
  renderer.SetDataSet("plRows", one);
  ASSERT_EQ(renderer.Generate(), 1);
  {
    FifoReader reader(fifo);
    EXPECT_EQ(renderer.WritePng(fifo, 100), QStringList{fifo});
    EXPECT_EQ(QImage::fromData(reader.Bytes(), "PNG").size(), QSize(394, 394));
  }
  struct stat st {};
  ASSERT_EQ(::lstat(QFile::encodeName(fifo).constData(), &st), 0);
  EXPECT_TRUE(S_ISFIFO(st.st_mode));

  // A link as the PNG file and as the PDF file: the links stay, their targets take the document.
  ASSERT_TRUE(QDir(dir.path()).mkdir("real"));
  ASSERT_TRUE(QFile::link(dir.filePath("real/one.png"), dir.filePath("one.png")));
  ASSERT_TRUE(QFile::link("real/doc.pdf", dir.filePath("doc.pdf")));
  EXPECT_EQ(renderer.WritePng(dir.filePath("one.png"), 100), QStringList{dir.filePath("one.png")});
  renderer.WritePdf(dir.filePath("doc.pdf"));
  for (const char* name : {"one.png", "doc.pdf"}) {
    ASSERT_EQ(::lstat(QFile::encodeName(dir.filePath(name)).constData(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode)) << name;
  }
  EXPECT_EQ(QImage(dir.filePath("real/one.png")).size(), QSize(394, 394));
  EXPECT_EQ(PdfProbe(dir.filePath("real/doc.pdf")).PageCount(), 1);
  EXPECT_EQ(QDir(dir.filePath("real")).entryList(QDir::Files), (QStringList{"doc.pdf", "one.png"}));
}

}  // namespace
