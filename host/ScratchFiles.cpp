#include "host/ScratchFiles.h"

#include <QByteArray>
#include <QFile>

#include <algorithm>
#include <cstring>

#include <signal.h>
#include <unistd.h>

namespace r01::host {

namespace {
constexpr int kSignalList[] = {SIGINT, SIGTERM, SIGHUP};
constexpr const char* kSuffixes[] = {"", "-journal", "-wal", "-shm"};
}  // namespace

ScratchFiles::ScratchFiles(const QString& database) {
  static_assert(std::size(kSignalList) == kSignals && std::size(kSuffixes) == kFiles);
  const QByteArray base = QFile::encodeName(database);
  for (int i = 0; i < kFiles; ++i) {
    const QByteArray path = base + kSuffixes[i];
    const size_t n = std::min(sizeof(paths_[i]) - 1, static_cast<size_t>(path.size()));
    std::memcpy(paths_[i], path.constData(), n);
    paths_[i][n] = '\0';
  }
  armed_ = 1;
  struct sigaction action {};
  action.sa_handler = onSignal;
  sigemptyset(&action.sa_mask);
  for (int i = 0; i < kSignals; ++i) sigaction(kSignalList[i], &action, &previous_[i]);
}

ScratchFiles::~ScratchFiles() {
  for (int i = 0; i < kSignals; ++i) sigaction(kSignalList[i], &previous_[i], nullptr);
  if (armed_) removeAll();
  armed_ = 0;
}

void ScratchFiles::Keep() { armed_ = 0; }

void ScratchFiles::removeAll() {
  for (int i = 0; i < kFiles; ++i)
    if (paths_[i][0]) unlink(paths_[i]);
}

void ScratchFiles::onSignal(int signal) {
  if (armed_) removeAll();
  // The handler before ours takes the signal when this one returns (it is
  // blocked until then): the program's own, or the default action (also
  // for one that was ignored: the files are gone, the build must stop).
  ::signal(signal, SIG_DFL);
  for (int i = 0; i < kSignals; ++i)
    if (kSignalList[i] == signal && previous_[i].sa_handler != SIG_IGN) sigaction(signal, &previous_[i], nullptr);
  raise(signal);
}

}  // namespace r01::host
