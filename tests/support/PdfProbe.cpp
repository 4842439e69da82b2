/*
 * Runs a poppler command-line tool on the stored path for each reading and hands back its standard
 * output. Nothing is cached, so Text, Info and Fonts start a process on each call, and what it
 * writes on standard error is appended to errors_. PageCount builds on Info and scans the file's
 * bytes when that report is null.
 */
#include "tests/support/PdfProbe.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QStringList>

#include <utility>

namespace r01::testing {

PdfProbe::PdfProbe(QString path) : path_(std::move(path)) {}

QString PdfProbe::Run(const char* tool, const QStringList& args) const {
  const QString program = QStandardPaths::findExecutable(QString::fromLatin1(tool));
  if (program.isEmpty()) return QString();
  QProcess p;
  p.start(program, args);
  if (!p.waitForFinished(60000)) errors_ += QStringLiteral("%1 did not finish\n").arg(QLatin1String(tool));
  errors_ += QString::fromUtf8(p.readAllStandardError());
  const QString out = QString::fromUtf8(p.readAllStandardOutput());
  return out.isNull() ? QString::fromLatin1("") : out;  // never null once the tool ran
}

QString PdfProbe::Text(TextMode mode) const {
  const QString option = mode == TextMode::Raw         ? QStringLiteral("-raw")
                         : mode == TextMode::WordBoxes ? QStringLiteral("-bbox")
                                                       : QStringLiteral("-layout");
  return Run("pdftotext", {option, path_, QStringLiteral("-")});
}

QString PdfProbe::Info() const { return Run("pdfinfo", {path_}); }

QString PdfProbe::Fonts() const { return Run("pdffonts", {path_}); }

int PdfProbe::PageCount() const {
  const QString info = Info();
  // Null means pdfinfo is absent. An empty report from a tool that ran is not null, so it gives -1
  // here and skips the byte scan.
  if (!info.isNull()) {
    static const QRegularExpression pages(QStringLiteral("^Pages:\\s+(\\d+)$"), QRegularExpression::MultilineOption);
    const QRegularExpressionMatch m = pages.match(info);
    return m.hasMatch() ? m.captured(1).toInt() : -1;
  }
  QFile file(path_);
  if (!file.open(QIODevice::ReadOnly)) return -1;
  // The lookahead keeps the page tree's /Type /Pages nodes out of the count.
  static const QRegularExpression page(QStringLiteral("/Type\\s*/Page(?![a-zA-Z])"));
  const auto count = static_cast<int>(QString::fromLatin1(file.readAll()).count(page));
  return count > 0 ? count : -1;
}

}  // namespace r01::testing
