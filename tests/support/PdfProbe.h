#pragma once
// Reads a PDF file back the way a reader would, for tests of whatever
// writes PDFs: its text and word boxes (pdftotext), its document
// information and page count (pdfinfo) and its fonts (pdffonts), all from
// poppler-utils. A reading whose tool is not installed is a null string, so
// a test can skip what it cannot check.

#include <QString>

namespace r01::testing {

/// The PDF file at a path, read through the poppler tools.
class PdfProbe {
 public:
  /// How Text() lays the text out.
  enum class TextMode {
    Layout,     ///< the page's physical layout (pdftotext -layout); pages end in form feeds
    Raw,        ///< content-stream order (pdftotext -raw)
    WordBoxes,  ///< one XHTML <word xMin=… yMin=… xMax=… yMax=…> element per word, in points (pdftotext -bbox)
  };

  /// A probe of the file at path; nothing is read yet.
  explicit PdfProbe(QString path);

  /// The file's text in mode; null when pdftotext is not installed.
  QString Text(TextMode mode = TextMode::Layout) const;
  /// pdfinfo's report (Title:, Pages:, …); null when pdfinfo is not installed.
  QString Info() const;
  /// pdffonts' table of the fonts used; null when pdffonts is not installed.
  QString Fonts() const;
  /// The page count pdfinfo reads; without pdfinfo, the page objects in the
  /// file (enough for files without object streams); -1 when neither finds any.
  int PageCount() const;
  /// What the tools have written on standard error so far (empty for a file
  /// they read without complaint).
  const QString& Errors() const { return errors_; }

 private:
  // Standard output of tool run on the file after args; null when the tool is missing.
  QString Run(const char* tool, const QStringList& args) const;

  QString path_;
  mutable QString errors_;
};

}  // namespace r01::testing
