// Where a written document goes: what OutputTarget makes of every kind of
// name, and a stream's write errors.

#include "platform/report/OutputTarget.h"
#include "platform/report/ReportError.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <thread>

using r01::report::OutputTarget;
using r01::report::ReportError;

namespace {

// symlink stores the target text as it is and does not look it up, so a target may be relative,
// missing or part of a loop. A relative one is read from the folder that holds the link.
bool link(const QString& target, const QString& name) {
  return ::symlink(QFile::encodeName(target).constData(), QFile::encodeName(name).constData()) == 0;
}

// A kind of name, what Resolve makes of it: a file and the path it writes, a
// stream, or an error holding a text.
TEST(OutputTarget, ResolvesFilesThroughTheirLinksAndEverythingElseAsAStream) {
  QTemporaryDir tmp;
  ASSERT_TRUE(tmp.isValid());
  const QDir dir(tmp.path());
  ASSERT_TRUE(dir.mkpath("sub"));
  QFile existing(dir.filePath("sub/real.pdf"));
  ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
  // The file stays behind empty; the cases only need it to exist.
  existing.close();
  ASSERT_TRUE(link(dir.filePath("sub/real.pdf"), dir.filePath("abs.pdf")));
  ASSERT_TRUE(link("sub/real.pdf", dir.filePath("rel.pdf")));
  ASSERT_TRUE(link("real.pdf", dir.filePath("sub/inner.pdf")));
  ASSERT_TRUE(link("sub/inner.pdf", dir.filePath("chain.pdf")));  // relative to each link's own folder
  // Here the folder exists and the file does not; in nowhere.pdf the folder is missing as well.
  // Both must still resolve to the path they point at.
  ASSERT_TRUE(link("sub/new.pdf", dir.filePath("dangling.pdf")));
  ASSERT_TRUE(link("missing/new.pdf", dir.filePath("nowhere.pdf")));
  ASSERT_TRUE(link("/dev/null", dir.filePath("null.pdf")));
  ASSERT_TRUE(link("sub", dir.filePath("folder.pdf")));
  // a.pdf and b.pdf point at each other, so following them never reaches a file.
  ASSERT_TRUE(link("b.pdf", dir.filePath("a.pdf")));
  ASSERT_TRUE(link("a.pdf", dir.filePath("b.pdf")));
  // Nothing reads this FIFO, so a Resolve that opened it for writing in the usual blocking way
  // would hang the test.
  ASSERT_EQ(::mkfifo(QFile::encodeName(dir.filePath("fifo")).constData(), 0600), 0);

  struct Case {
    QString name;
    OutputTarget::Kind kind;
    QString path;       // a file's path to write (for a stream: the name)
    const char* error;  // non-null: Resolve throws a message holding it
  };
  using K = OutputTarget::Kind;
  // Rows with an error text leave kind and path unchecked, since the loop goes on before comparing
  // them. The longest way is chain.pdf: it leads to sub/inner.pdf, whose target real.pdf is read
  // from sub, which gives sub/real.pdf.
  const Case cases[] = {
      {dir.filePath("new.pdf"), K::File, dir.filePath("new.pdf"), nullptr},
      {dir.filePath("sub/real.pdf"), K::File, dir.filePath("sub/real.pdf"), nullptr},
      {dir.filePath("abs.pdf"), K::File, dir.filePath("sub/real.pdf"), nullptr},
      {dir.filePath("rel.pdf"), K::File, dir.filePath("sub/real.pdf"), nullptr},
      {dir.filePath("chain.pdf"), K::File, dir.filePath("sub/real.pdf"), nullptr},
      {dir.filePath("dangling.pdf"), K::File, dir.filePath("sub/new.pdf"), nullptr},
      {dir.filePath("nowhere.pdf"), K::File, dir.filePath("missing/new.pdf"), nullptr},
      {dir.filePath("missing/x.pdf"), K::File, dir.filePath("missing/x.pdf"), nullptr},
      {dir.filePath("null.pdf"), K::Stream, dir.filePath("null.pdf"), nullptr},
      {dir.filePath("fifo"), K::Stream, dir.filePath("fifo"), nullptr},
      {"/dev/null", K::Stream, "/dev/null", nullptr},
      {"-", K::Stream, "-", nullptr},
      {"/dev/stdout", K::Stream, "/dev/stdout", nullptr},
      {"/dev/fd/2", K::Stream, "/dev/fd/2", nullptr},
      {"/proc/self/fd/987654", K::Stream, "", "descriptor 987654 is not open"},
      {dir.filePath("sub"), K::File, "", "it is a folder"},
      {dir.filePath("folder.pdf"), K::File, "", "it is a folder"},
      {dir.filePath("a.pdf"), K::File, "", "symbolic links loop"},
      {"", K::File, "", "needs a file name"},
  };
  for (const Case& c : cases) {
    const std::string what = c.name.toStdString();
    if (c.error) {
      // Caught by hand instead of with EXPECT_THROW, because the message is checked as well. An
      // exception of another type leaves the test and fails it.
      try {
        OutputTarget::Resolve(c.name);
        ADD_FAILURE() << what << " was resolved";
      } catch (const ReportError& e) {
        EXPECT_TRUE(e.message().contains(QString::fromUtf8(c.error))) << what << ": " << e.message().toStdString();
      }
      continue;
    }
    const OutputTarget t = OutputTarget::Resolve(c.name);
    EXPECT_EQ(t.kind(), c.kind) << what;
    EXPECT_EQ(t.Path(), c.path) << what;
    // Name keeps what the caller gave even where Path has followed links: for abs.pdf the two
    // differ.
    EXPECT_EQ(t.Name(), c.name) << what;
  }
  // Resolving changed nothing: no file was created, the links are as they were.
  EXPECT_FALSE(QFile::exists(dir.filePath("sub/new.pdf")));
  EXPECT_FALSE(QFile::exists(dir.filePath("new.pdf")));
  // The link to the device still points there, so it was not replaced by a file.
  EXPECT_EQ(QFile::symLinkTarget(dir.filePath("null.pdf")), "/dev/null");
}

TEST(OutputTarget, FormatComesFromTheExtensionAndAStreamWithoutOneTakesPdf) {
  QTemporaryDir tmp;
  ASSERT_TRUE(tmp.isValid());
  const QDir dir(tmp.path());
  // A stream whose name has an extension, to show that the extension wins over the PDF default of
  // streams.
  ASSERT_EQ(::mkfifo(QFile::encodeName(dir.filePath("pipe.png")).constData(), 0600), 0);
  using F = OutputTarget::Format;
  // The extension is matched without regard to case.
  EXPECT_EQ(OutputTarget::FormatOf(dir.filePath("r.PDF")), F::Pdf);
  EXPECT_EQ(OutputTarget::FormatOf(dir.filePath("r.png")), F::Png);
  // A file with an unknown extension or none has no format; the PDF default below holds for
  // streams only.
  EXPECT_EQ(OutputTarget::FormatOf(dir.filePath("r.txt")), F::None);
  EXPECT_EQ(OutputTarget::FormatOf(dir.filePath("r")), F::None);
  EXPECT_EQ(OutputTarget::FormatOf("-"), F::Pdf);
  EXPECT_EQ(OutputTarget::FormatOf("/dev/stdout"), F::Pdf);
  EXPECT_EQ(OutputTarget::FormatOf("/dev/null"), F::Pdf);
  EXPECT_EQ(OutputTarget::FormatOf(dir.filePath("pipe.png")), F::Png);
}

// A stream gets the bytes in order and is never replaced; a write error
// names the stream and its cause.
TEST(OutputTarget, StreamsTakeTheBytesAndReportWriteErrors) {
  QTemporaryDir tmp;
  ASSERT_TRUE(tmp.isValid());
  const QString fifo = QDir(tmp.path()).filePath("fifo");
  ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
  // More than a pipe holds, so the writer waits for the reader.
  QByteArray bytes(1 << 20, '\0');
  // The pattern repeats every 251 bytes, a prime, so it does not line up with blocks of a power of
  // two: a shift by 4096 bytes moves it by 4096 % 251 = 80. Lost or swapped blocks therefore show
  // in the comparison.
  for (qsizetype i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 7 % 251);
  QByteArray received;
  // The reader must run before WriteStream is called, since a blocking open of a FIFO for writing
  // waits for a reader. readAll ends once the writing end is closed, so the join below also
  // depends on WriteStream closing it.
  std::thread reader([&] {
    QFile pipe(fifo);
    if (pipe.open(QIODevice::ReadOnly | QIODevice::Unbuffered)) received = pipe.readAll();
  });
  OutputTarget::Resolve(fifo).WriteStream(bytes, "PDF");
  reader.join();
  // received is read only after the join, so the two threads never touch it at the same time.
  EXPECT_EQ(received, bytes);
  struct stat st {};
  // lstat looks at the name itself, so a regular file or a link put in place of the FIFO would be
  // noticed.
  ASSERT_EQ(::lstat(QFile::encodeName(fifo).constData(), &st), 0);
  EXPECT_TRUE(S_ISFIFO(st.st_mode));

  // A socket is connected to, not replaced.
  const QString socketPath = QDir(tmp.path()).filePath("sock");
  const int listener = ::socket(AF_UNIX, SOCK_STREAM, 0);
  ASSERT_GE(listener, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const QByteArray encoded = QFile::encodeName(socketPath);
  // Strictly less, so that at least one zero byte of the cleared address remains after the path as
  // its end.
  ASSERT_LT(static_cast<size_t>(encoded.size()), sizeof address.sun_path);
  std::memcpy(address.sun_path, encoded.constData(), static_cast<size_t>(encoded.size()));
  ASSERT_EQ(::bind(listener, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
  // The socket has to listen before WriteStream connects; otherwise the connection would be
  // refused. The accept may come later, as the connection waits in the queue.
  ASSERT_EQ(::listen(listener, 1), 0);
  QByteArray fromSocket;
  std::thread acceptor([&] {
    const int peer = ::accept(listener, nullptr, nullptr);
    // Without a peer fromSocket stays empty, and the comparison after the join fails.
    if (peer < 0) return;
    char block[65536];
    // read returns 0 when the writer closes the connection, which ends the loop. A single read may
    // return less than was sent, so the pieces are appended.
    for (ssize_t n; (n = ::read(peer, block, sizeof block)) > 0;) fromSocket.append(block, n);
    ::close(peer);
  });
  // 100000 bytes are more than one block of 65536, so the acceptor needs at least two reads.
  OutputTarget::Resolve(socketPath).WriteStream(bytes.left(100000), "PDF");
  acceptor.join();
  ::close(listener);
  EXPECT_EQ(fromSocket, bytes.left(100000));

  // A full device: its cause, and the node stays a device.
  const OutputTarget full = OutputTarget::Resolve("/dev/full");
  // On Linux this device can be opened, but every write to it fails for lack of space. The error
  // therefore comes from writing and not from Resolve.
  ASSERT_TRUE(full.IsStream());
  try {
    full.WriteStream(bytes, "PDF");
    ADD_FAILURE() << "writing /dev/full succeeded";
  } catch (const ReportError& e) {
    // The whole message is compared: the format as passed in, the name of the stream and the
    // system's text for the cause.
    EXPECT_EQ(e.message().toStdString(), "PDF '/dev/full' could not be written: No space left on device");
  }
  ASSERT_EQ(::stat("/dev/full", &st), 0);
  EXPECT_TRUE(S_ISCHR(st.st_mode));

  // The process's own descriptor: a pipe given as /dev/fd/N.
  int ends[2];
  ASSERT_EQ(::pipe(ends), 0);
  // The write end is named by its descriptor number, which must stay open until WriteStream is
  // done.
  const OutputTarget own = OutputTarget::Resolve(QStringLiteral("/dev/fd/%1").arg(ends[1]));
  ASSERT_TRUE(own.IsStream());
  EXPECT_FALSE(own.IsStandardOutput());
  // Three bytes fit in the pipe's buffer, so no reading thread is needed here.
  own.WriteStream("abc", "PDF");
  ::close(ends[1]);
  // Zero-filled, so the three bytes read are followed by a terminator and can be compared as a
  // string.
  char back[8] = {};
  EXPECT_EQ(::read(ends[0], back, sizeof back), 3);
  EXPECT_STREQ(back, "abc");
  ::close(ends[0]);
  EXPECT_TRUE(OutputTarget::Resolve("-").IsStandardOutput());
  EXPECT_TRUE(OutputTarget::Resolve("/dev/stdout").IsStandardOutput());
}

}  // namespace
