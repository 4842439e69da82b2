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
// table never points at nothing. Errors name the file and the cause. Given
// a file name, the bytes go to a temporary file beside it, which replaces
// the file only when Finish() succeeds: a failed or abandoned document
// leaves whatever file had the name before. Given a device, the bytes go
// to it as they are written; what becomes of them is the caller's.
//
// Costs. Memory is the output buffer plus eight bytes per object (and, on
// a device, whatever the device keeps).

#include <QByteArray>
#include <QByteArrayView>
#include <QSaveFile>
#include <QString>

#include <memory>
#include <vector>

class QIODevice;

namespace r01::report {

/// A PDF file written object by object.
class PdfFile {
 public:
  /// Starts the document for fileName (in a temporary file beside it) and
  /// writes the header; throws ReportError when it cannot be created.
  explicit PdfFile(const QString& fileName);
  /// Starts the document on device, open for writing (a memory buffer),
  /// and writes the header; name is the document's name for messages.
  PdfFile(QIODevice& device, const QString& name);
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
  /// info objects, then puts the document in place under its name (on a
  /// device: writes the rest of it there). Throws
  /// ReportError on a write error or a reserved object never written.
  void Finish(int catalog, int info, const QByteArray& documentId);

  /// The file's name, for messages.
  QString FileName() const { return name_; }

 private:
  void start();
  void append(const char* data, qsizetype size);
  void flush();
  qint64 position() const { return written_ + buffer_.size(); }

  std::unique_ptr<QSaveFile> file_;  // for a file name; null on a device
  QIODevice* out_;                   // where the bytes go: file_ or the device
  QString name_;
  QByteArray buffer_;
  qint64 written_ = 0;           // bytes already in the file
  std::vector<qint64> offsets_;  // by object number; -1 while not written
};

}  // namespace r01::report
