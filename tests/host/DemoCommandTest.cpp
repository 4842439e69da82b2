// "r01 demo" without a display: today's demo day built once into the
// folder, then the report of line 101 exported to PDF.

#include "tests/support/CommandOutcome.h"
#include "tests/support/PdfProbe.h"
#include "tests/support/ScopedConfigHome.h"

#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using r01::testing::CommandOutcome;
using r01::testing::PdfProbe;

namespace {

TEST(host_DemoCommand, BuildsTodaysDayOnceAndExportsTheReport) {
  QTemporaryDir tmp;
  ASSERT_TRUE(tmp.isValid());
  // Set up before the first run and kept until the test ends, so all three runs share it.
  r01::testing::ScopedConfigHome config(tmp.filePath("config"));
  const QString dir = tmp.filePath("demo");
  const QString today = QDate::currentDate().toString(Qt::ISODate);
  // No date is passed to the command, so the file it picks must carry the current day in ISO form,
  // as in r01-demo-2024-05-20.db.
  const QString db = QDir(dir).filePath("r01-demo-" + today + ".db");

  // No display (offscreen): the default PDF in the folder.
  const CommandOutcome first = CommandOutcome::Dispatch({"demo", dir, "--animals", "200"});
  ASSERT_EQ(first.status, 0) << first.err.toStdString();
  const QString defaultPdf = QDir(dir).filePath("r01-" + today + ".pdf");
  // Standard output is exactly the path of the PDF and a newline; progress messages go to standard
  // error.
  EXPECT_EQ(first.out, defaultPdf + "\n");
  EXPECT_TRUE(first.err.contains("building today's demo day")) << first.err.toStdString();
  EXPECT_TRUE(first.err.contains("200 head on " + today)) << first.err.toStdString();
  ASSERT_TRUE(QFileInfo::exists(db));
  // Taken between the two runs: an unchanged time after the second shows that the database was not
  // written again.
  const QDateTime built = QFileInfo(db).lastModified();

  // Again, to a named PDF: the day is reused, not rebuilt.
  const QString named = tmp.filePath("named.pdf");
  // The head count is left out here, and the day already built with 200 is still used.
  const CommandOutcome second = CommandOutcome::Dispatch({"demo", dir, "--pdf", named});
  ASSERT_EQ(second.status, 0) << second.err.toStdString();
  EXPECT_EQ(second.out, named + "\n");
  EXPECT_FALSE(second.err.contains("building")) << second.err.toStdString();
  EXPECT_EQ(QFileInfo(db).lastModified(), built);

  const QString text = PdfProbe(named).Text();
  // A null text, unlike an empty one, stands for the missing tool. Skipping returns from the test,
  // so the page count and the wrong file name below are then not checked.
  if (text.isNull()) GTEST_SKIP() << "pdftotext is not installed";
  // Layout output pads with spaces and breaks lines; folding each run of white space into one
  // space lets the phrases below match.
  const QString all = text.simplified();
  EXPECT_TRUE(all.contains("Linha Produção: 101 - Sala de Abate 1 - Planta Nova Andradina")) << all.toStdString();
  EXPECT_TRUE(all.contains("Data do Abate: " + QDate::currentDate().toString("dd/MM/yyyy")));
  EXPECT_TRUE(all.contains("Total Geral"));
  EXPECT_EQ(PdfProbe(defaultPdf).PageCount(), PdfProbe(named).PageCount()) << "both runs export the same report";

  // The folder and its day are good, so the .png ending alone must give status 2.
  const CommandOutcome bad = CommandOutcome::Dispatch({"demo", dir, "--pdf", tmp.filePath("r01.png")});
  EXPECT_EQ(bad.status, 2);
  EXPECT_TRUE(bad.err.contains("--pdf must name a file ending in .pdf")) << bad.err.toStdString();
}

}  // namespace
