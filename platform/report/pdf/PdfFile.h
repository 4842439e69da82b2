#pragma once
// The object layer of a PDF file: numbered objects written one after the
// other, streams (optionally Flate-compressed), and the cross-reference
// table and trailer that close the file.
//
// Operations. Object numbers are handed out by Reserve() so that objects
// can refer to ones written later (the page tree, fonts); each reserved
// number must be written exactly once before Finish(). Output is buffered
// and goes to the file in large blocks; the byte offset of every object is
// recorded for the cross-reference table.
//
// Invariants. Offsets are those of the bytes actually written; Finish()
// refuses to close a file with a reserved object never written, so the
// table never points at nothing. Errors name the file and the cause. The
// bytes go to a temporary file beside the target, which replaces the
// target only when Finish() succeeds: a failed or abandoned document
// leaves whatever file had the name before.
//
// Costs. Memory is the output buffer plus eight bytes per object.

#include <QByteArray>
#include <QByteArrayView>
#include <QSaveFile>
#include <QString>

#include <vector>

namespace r01::report {

/// A PDF file written object by object.
class PdfFile {
 public:
  /// Starts the document for fileName (in a temporary file beside it) and
  /// writes the header; throws ReportError when it cannot be created.
  explicit PdfFile(const QString& fileName);
  /// Discards an unfinished document.
  ~PdfFile();
  /// Not copyable.
  PdfFile(const PdfFile&) = delete;
  /// Not assignable.
  PdfFile& operator=(const PdfFile&) = delete;

  /// A new object number.
  int Reserve();
  /// Starts object id ("id 0 obj"); its body follows through Write().
  void BeginObject(int id);
  /// Ends the object begun last.
  void EndObject();
  /// Appends bytes to the file.
  void Write(const QByteArray& bytes) { append(bytes.constData(), bytes.size()); }
  /// Appends a NUL-terminated text.
  void Write(const char* text);
  /// Writes object id as a stream: entries are extra dictionary entries
  /// ("/Type /XObject ..."), data the content; compressed with Flate at
  /// level (1 fastest to 9 smallest) unless level is 0.
  void WriteStream(int id, const QByteArray& entries, QByteArrayView data, int level);
  /// Writes the cross-reference table and trailer naming the catalog and
  /// info objects, then puts the document in place under its name. Throws
  /// ReportError on a write error or a reserved object never written.
  void Finish(int catalog, int info, const QByteArray& documentId);

  /// The file's name, for messages.
  QString FileName() const { return file_.fileName(); }

 private:
  void append(const char* data, qsizetype size);
  void flush();
  qint64 position() const { return written_ + buffer_.size(); }

  QSaveFile file_;
  QByteArray buffer_;
  qint64 written_ = 0;           // bytes already in the file
  std::vector<qint64> offsets_;  // by object number; -1 while not written
};

}  // namespace r01::report
