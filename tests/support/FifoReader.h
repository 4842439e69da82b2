#pragma once
// Reads what a writer sends through a FIFO, on a thread of its own, from a
// reading end opened at construction (non-blocking, so opening never
// waits): everything until the first writer closes its end, or what came
// within a minute, so a writer that never comes or writes nothing does not
// hold the test up.

#include <QByteArray>
#include <QString>

#include <atomic>
#include <thread>

namespace r01::testing {

/// A FIFO's reading end drained on a thread.
class FifoReader {
 public:
  /// Opens path (an existing FIFO) for reading and starts draining it.
  explicit FifoReader(const QString& path);
  /// Stops draining and closes the reading end.
  ~FifoReader();
  FifoReader(const FifoReader&) = delete;
  FifoReader& operator=(const FifoReader&) = delete;

  /// Everything read; waits until the writer has closed or the minute is up.
  QByteArray Bytes();

 private:
  void read();

  int fd_;
  std::atomic<bool> stop_{false};
  QByteArray bytes_;
  std::thread thread_;
};

}  // namespace r01::testing
