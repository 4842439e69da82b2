/*
 * Writes numbered PDF objects through one memory buffer to a save file or a caller's device,
 * noting each object's byte offset on the way. The order of calls is Reserve, then BeginObject,
 * Write and EndObject (or WriteStream alone), and Finish last. The offsets hold only because all
 * output passes through append, which position() relies on.
 */
#include "platform/report/pdf/PdfFile_p.h"

#include "platform/report/ReportError.h"

#include <QIODevice>

#include <cstdio>
#include <cstring>

namespace r01::report {

namespace {
constexpr qsizetype kFlushAt = 256 * 1024;
}

// out_ takes its pointer from file_, so file_ must stay declared before out_ in the class.
PdfFile::PdfFile(const QString& fileName)
    : file_(std::make_unique<QSaveFile>(fileName)), out_(file_.get()), name_(fileName) {
  // Unbuffered: the object buffers on its own, in large blocks.
  if (!file_->open(QIODevice::WriteOnly | QIODevice::Unbuffered))
    throw ReportError(QStringLiteral("PDF '%1' cannot be written: %2").arg(fileName, file_->errorString()));
  start();
}

PdfFile::PdfFile(QIODevice& device, const QString& name) : out_(&device), name_(name) {
  if (!device.isWritable()) throw ReportError(QStringLiteral("PDF '%1' cannot be written: not open").arg(name));
  start();
}

void PdfFile::start() {
  buffer_.reserve(kFlushAt + 64 * 1024);
  offsets_.push_back(0);  // object 0 heads the free list
  // The binary comment tells transfer programs the file is not text.
  Write("%PDF-1.4\n%\xE2\xE3\xCF\xD3\n");
}

PdfFile::~PdfFile() = default;

int PdfFile::Reserve() {
  offsets_.push_back(-1);
  return static_cast<int>(offsets_.size() - 1);
}

void PdfFile::BeginObject(int id) {
  // The offset is taken before the header is appended, so it points at the object's number. at()
  // throws for a number beyond those reserved.
  offsets_.at(static_cast<size_t>(id)) = position();
  char head[32];
  const int n = std::snprintf(head, sizeof head, "%d 0 obj\n", id);
  append(head, n);
}

void PdfFile::EndObject() { Write("\nendobj\n"); }

void PdfFile::Write(const char* text) { append(text, static_cast<qsizetype>(std::strlen(text))); }

void PdfFile::WriteStream(int id, const QByteArray& entries, QByteArrayView data, int level) {
  QByteArray body;
  if (level > 0) {
    body = qCompress(reinterpret_cast<const uchar*>(data.data()), data.size(), level);
    body.remove(0, 4);  // qCompress puts the uncompressed size first; the rest is a zlib stream
  }
  // This only views body or the caller's data, which is why body is declared outside the branch:
  // it must live until the append below.
  const QByteArrayView bytes = level > 0 ? QByteArrayView(body) : data;
  BeginObject(id);
  // The length counts the bytes as stored, after compression, and leaves out the line end put
  // before endstream.
  QByteArray dict = "<< /Length " + QByteArray::number(bytes.size());
  if (level > 0) dict += " /Filter /FlateDecode";
  if (!entries.isEmpty()) dict += ' ' + entries;
  dict += " >>\nstream\n";
  Write(dict);
  append(bytes.data(), bytes.size());
  Write("\nendstream\nendobj\n");
}

void PdfFile::Finish(int catalog, int info, const QByteArray& documentId) {
  for (size_t i = 1; i < offsets_.size(); ++i)
    if (offsets_[i] < 0)
      throw ReportError(QStringLiteral("PDF '%1': object %2 was never written").arg(FileName(), QString::number(i)));
  // Taken before the table is buffered, since startxref must give the offset of the word xref.
  const qint64 xref = position();
  QByteArray table =
      "xref\n0 " + QByteArray::number(static_cast<qsizetype>(offsets_.size())) + "\n0000000000 65535 f \n";
  char entry[24];
  for (size_t i = 1; i < offsets_.size(); ++i) {
    // Each entry must be exactly 20 bytes: 10 digits, a space, 5 digits, a space, n, a space and a
    // line feed. Offset 15 gives "0000000015 00000 n ".
    std::snprintf(entry, sizeof entry, "%010lld 00000 n \n", static_cast<long long>(offsets_[i]));
    table.append(entry, 20);
  }
  table += "trailer\n<< /Size " + QByteArray::number(static_cast<qsizetype>(offsets_.size())) + " /Root " +
           QByteArray::number(catalog) + " 0 R /Info " + QByteArray::number(info) + " 0 R /ID [<" + documentId + "> <" +
           documentId + ">] >>\nstartxref\n" + QByteArray::number(xref) + "\n%%EOF\n";
  Write(table);
  flush();
  // On a device file_ is null and there is nothing to commit.
  if (file_ && !file_->commit())
    throw ReportError(QStringLiteral("PDF '%1' could not be completed: %2").arg(FileName(), file_->errorString()));
}

void PdfFile::append(const char* data, qsizetype size) {
  buffer_.append(data, size);
  if (buffer_.size() >= kFlushAt) flush();
}

void PdfFile::flush() {
  if (buffer_.isEmpty()) return;
  // A short write is retried: the write that fails carries the cause.
  for (qsizetype done = 0; done < buffer_.size();) {
    const qint64 n = out_->write(buffer_.constData() + done, buffer_.size() - done);
    if (n <= 0)
      throw ReportError(QStringLiteral("PDF '%1' could not be written: %2").arg(FileName(), out_->errorString()));
    done += n;
  }
  // written_ grows by what the buffer gives up, so position() is the same before and after a
  // flush.
  written_ += buffer_.size();
  buffer_.resize(0);  // keeps the capacity
}

}  // namespace r01::report
