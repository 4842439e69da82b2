/*
 * Drains a FIFO on a thread, so a test can run the writer meanwhile.
 */
#include "tests/support/FifoReader.h"

#include <QElapsedTimer>
#include <QFile>

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

namespace r01::testing {

// The descriptor is opened before the thread starts, because fd_ is declared before thread_.
FifoReader::FifoReader(const QString& path)
    : fd_(::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC)),
      thread_([this] { read(); }) {}

FifoReader::~FifoReader() {
  stop_ = true;
  if (thread_.joinable()) thread_.join();
  if (fd_ >= 0) ::close(fd_);
}

// Joining first makes bytes_ free of concurrent writes.
QByteArray FifoReader::Bytes() {
  if (thread_.joinable()) thread_.join();
  return bytes_;
}

void FifoReader::read() {
  if (fd_ < 0) return;
  QElapsedTimer time;
  time.start();
  char block[65536];
  while (!stop_ && time.elapsed() < 60000) {
    pollfd p{fd_, POLLIN, 0};
    // The 50 ms limit lets the loop notice stop_ and the one-minute bound even when nothing
    // arrives.
    if (::poll(&p, 1, 50) <= 0) continue;
    const ssize_t n = ::read(fd_, block, sizeof block);
    if (n > 0)
      bytes_.append(block, n);
    else if (n == 0 && !bytes_.isEmpty())
      return;  // the writer has closed its end
    else if (n == 0)
      ::usleep(20000);  // no writer yet: a FIFO without one reads as empty
  }
}

}  // namespace r01::testing
