#pragma once
// Where a document named by the user goes: a file that is replaced whole
// when the document is complete, or a stream that takes the bytes as they
// are.
//
// Operations. Resolve(name) looks at the name once, before anything is
// written:
//   - "-", /dev/stdout, /dev/stderr, /dev/fd/N and /proc/self/fd/N are the
//     process's own descriptor: a stream written through it, whatever it
//     is open on (a terminal, a pipe, a file the shell opened);
//   - a name that is, or whose symbolic links lead to, a character or block
//     device, a FIFO or a socket is a stream: opened for writing (a socket
//     connected) when the bytes are ready, never created, truncated,
//     renamed or replaced;
//   - anything else is a file. Its chain of symbolic links is followed to
//     the end (a relative link from the folder holding it, at most 40
//     links): the path at the end is where the document goes. The writers
//     write beside that path and rename onto it when complete, so a link
//     stays a link and its target takes the new content; a dangling link's
//     target is created. A name that is a folder, or whose links loop or
//     run longer than 40, is refused.
// FormatOf(name) says which document a name asks for: PDF or PNG by its
// extension; a stream without either extension gets PDF.
//
// Invariants. Resolving creates and changes nothing; a stream's device
// node is only ever opened for writing. Errors are ReportErrors naming the
// name given and the cause.
//
// Costs. Resolving is one lstat and readlink per link; writing a stream is
// one write call per block the descriptor accepts.

#include <QByteArrayView>
#include <QString>

namespace r01::report {

/// The destination of a written document.
class OutputTarget {
 public:
  /// What a name is.
  enum class Kind {
    File,    ///< a regular file (or none yet): replaced whole, by a rename, when complete
    Stream,  ///< a descriptor, device, FIFO or socket: written in order, never replaced
  };
  /// A document format.
  enum class Format {
    None,  ///< the name asks for neither
    Pdf,   ///< a PDF document
    Png,   ///< PNG pages
  };

  /// Looks at name (see the overview). Throws ReportError for an empty
  /// name, a folder, a link chain that loops or is too long, or a name that
  /// cannot be examined.
  static OutputTarget Resolve(const QString& name);
  /// The format name asks for: Pdf or Png by its extension (any case);
  /// Pdf for a stream without either; otherwise None. Throws as Resolve.
  static Format FormatOf(const QString& name);

  /// An empty target (a file with no name); Resolve makes real ones.
  OutputTarget() = default;

  /// What the name is.
  Kind kind() const { return kind_; }
  /// True for a stream.
  bool IsStream() const { return kind_ == Kind::Stream; }
  /// The name as given.
  const QString& Name() const { return name_; }
  /// The name for messages: "standard output" for "-", else the name.
  QString DisplayName() const;
  /// For a file: the path the document takes (the end of the link chain;
  /// the name itself when it is no link). For a stream: the name.
  const QString& Path() const { return path_; }
  /// True when the target is the process's standard output, or a stream
  /// on the same file as it (a terminal, a pipe).
  bool IsStandardOutput() const;

  /// Writes bytes to the stream: opens it, writes everything (short and
  /// interrupted writes retried), closes it. what names the document for
  /// messages ("PDF"). Throws ReportError "<what> '<name>' could not be
  /// written: <cause>" when it cannot be opened, a write fails (a full
  /// device: "No space left on device") or closing reports an error.
  /// Only for a stream.
  void WriteStream(QByteArrayView bytes, const QString& what) const;

 private:
  Kind kind_ = Kind::File;
  QString name_;
  QString path_;
  int descriptor_ = -1;  // for the process's own descriptors; -1 for a path
};

}  // namespace r01::report
