#include "platform/report/OutputTarget.h"

#include "platform/report/ReportError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

namespace r01::report {

namespace {

// Links followed before a chain counts as a loop (the system's own limit).
constexpr int kMaxLinks = 40;

QString cause(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

// The descriptor a name of the process's own descriptors stands for; -1 for any other name.
int ownDescriptor(const QString& name) {
  if (name == u"-" || name == u"/dev/stdout") return STDOUT_FILENO;
  if (name == u"/dev/stderr") return STDERR_FILENO;
  static const QRegularExpression fdName(QStringLiteral("^(?:/dev/fd|/proc/self/fd)/([0-9]{1,9})$"));
  const QRegularExpressionMatch m = fdName.match(name);
  return m.hasMatch() ? m.captured(1).toInt() : -1;
}

// The text of the symbolic link at path.
QString readLink(const QString& name, const QByteArray& path, qint64 size) {
  std::vector<char> buffer(static_cast<size_t>(size > 0 ? size : 255) + 1);
  for (;;) {
    const ssize_t n = ::readlink(path.constData(), buffer.data(), buffer.size());
    if (n < 0)
      throw ReportError(QStringLiteral("Cannot write to '%1': its link %2 cannot be read: %3")
                            .arg(name, QFile::decodeName(path), cause(errno)));
    if (static_cast<size_t>(n) < buffer.size()) return QFile::decodeName(QByteArray(buffer.data(), n));
    buffer.resize(buffer.size() * 2);  // the link grew since lstat
  }
}

// A connected stream socket at path, or -1 with errno set.
int connectSocket(const QByteArray& path) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  if (static_cast<size_t>(path.size()) >= sizeof address.sun_path) {
    errno = ENAMETOOLONG;
    return -1;
  }
  std::memcpy(address.sun_path, path.constData(), static_cast<size_t>(path.size()));
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
    const int error = errno;
    ::close(fd);
    errno = error;
    return -1;
  }
  return fd;
}

// Writes all of bytes to fd; 0 on success, else the errno of the failing call.
int writeAll(int fd, QByteArrayView bytes) {
  const char* data = bytes.data();
  qsizetype left = bytes.size();
  while (left > 0) {
    const ssize_t n = ::write(fd, data, static_cast<size_t>(left));
    if (n > 0) {
      data += n;
      left -= n;
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      // A descriptor left non-blocking by whoever opened it: wait until it takes more.
      pollfd p{fd, POLLOUT, 0};
      if (::poll(&p, 1, -1) < 0 && errno != EINTR) return errno;
    } else {
      return n == 0 ? EIO : errno;
    }
  }
  return 0;
}

}  // namespace

OutputTarget OutputTarget::Resolve(const QString& name) {
  if (name.isEmpty()) throw ReportError(QStringLiteral("The output needs a file name"));
  OutputTarget t;
  t.name_ = t.path_ = name;
  if (const int fd = ownDescriptor(name); fd >= 0) {
    if (::fcntl(fd, F_GETFL) < 0)
      throw ReportError(QStringLiteral("Cannot write to '%1': descriptor %2 is not open: %3")
                            .arg(name, QString::number(fd), cause(errno)));
    t.kind_ = Kind::Stream;
    t.descriptor_ = fd;
    return t;
  }

  // What the name leads to, links followed by the system.
  const QByteArray encoded = QFile::encodeName(name);
  struct stat st {};
  if (::stat(encoded.constData(), &st) == 0) {
    if (S_ISDIR(st.st_mode)) throw ReportError(QStringLiteral("Cannot write to '%1': it is a folder").arg(name));
    if (!S_ISREG(st.st_mode)) {
      t.kind_ = Kind::Stream;
      return t;
    }
  } else if (errno == ELOOP) {
    throw ReportError(
        QStringLiteral("Cannot write to '%1': its symbolic links loop or run longer than %2").arg(name).arg(kMaxLinks));
  }

  // A file, existing or not: the end of its chain of links.
  QString path = name;
  for (int links = 0;; ++links) {
    const QByteArray current = QFile::encodeName(path);
    struct stat ls {};
    if (::lstat(current.constData(), &ls) != 0) {
      if (errno == ENOENT) break;  // a new name, or a dangling link's target: created
      throw ReportError(QStringLiteral("Cannot write to '%1': %2: %3").arg(name, path, cause(errno)));
    }
    if (!S_ISLNK(ls.st_mode)) break;
    if (links == kMaxLinks)
      throw ReportError(QStringLiteral("Cannot write to '%1': its symbolic links loop or run longer than %2")
                            .arg(name)
                            .arg(kMaxLinks));
    const QString target = readLink(name, current, ls.st_size);
    path = QDir::isAbsolutePath(target) ? target : QFileInfo(path).path() + u'/' + target;
  }
  if (QFileInfo(path).isDir())
    throw ReportError(QStringLiteral("Cannot write to '%1': it leads to the folder %2").arg(name, path));
  t.path_ = path;
  return t;
}

OutputTarget::Format OutputTarget::FormatOf(const QString& name) {
  const QString suffix = QFileInfo(name).suffix().toLower();
  if (suffix == u"pdf") return Format::Pdf;
  if (suffix == u"png") return Format::Png;
  return Resolve(name).IsStream() ? Format::Pdf : Format::None;
}

QString OutputTarget::DisplayName() const { return name_ == u"-" ? QStringLiteral("standard output") : name_; }

bool OutputTarget::IsStandardOutput() const {
  if (kind_ != Kind::Stream) return false;
  if (descriptor_ == STDOUT_FILENO) return true;
  struct stat out {
  }, self{};
  if (::fstat(STDOUT_FILENO, &out) != 0) return false;
  const int found =
      descriptor_ >= 0 ? ::fstat(descriptor_, &self) : ::stat(QFile::encodeName(path_).constData(), &self);
  return found == 0 && self.st_dev == out.st_dev && self.st_ino == out.st_ino;
}

void OutputTarget::WriteStream(QByteArrayView bytes, const QString& what) const {
  const auto failed = [&](int error) {
    return ReportError(QStringLiteral("%1 '%2' could not be written: %3").arg(what, DisplayName(), cause(error)));
  };
  if (kind_ != Kind::Stream) throw ReportError(QStringLiteral("%1 '%2' is not a stream").arg(what, DisplayName()));
  if (descriptor_ >= 0) {
    if (const int error = writeAll(descriptor_, bytes)) throw failed(error);
    return;
  }
  // Opened for writing only: no creation, no truncation (which devices and
  // FIFOs ignore anyway), no controlling terminal.
  const QByteArray path = QFile::encodeName(path_);
  struct stat st {};
  int fd = ::stat(path.constData(), &st) == 0 && S_ISSOCK(st.st_mode)
               ? connectSocket(path)
               : ::open(path.constData(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) throw failed(errno);
  const int error = writeAll(fd, bytes);
  if (::close(fd) != 0 && error == 0 && errno != EINTR) throw failed(errno);
  if (error) throw failed(error);
}

}  // namespace r01::report
