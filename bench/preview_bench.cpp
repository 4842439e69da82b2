// Alt+V on the report window to the first page shown in the preview, as an
// operator sees it: the window on a generated day (line 101, its date), the
// key pressed, the button's press animation (Qt's 100 ms before a mnemonic
// clicks), the run (rows, scratch refill, legends, layout, page generation)
// and the preview window painted with page 1. Prints each attempt and the
// median.
//
//   preview_bench [HEAD [ATTEMPTS]]     (default 40000 head, 7 attempts)
//
// Run it under a display (xvfb-run) for the real paint path; on Qt's
// offscreen platform it times the same steps without a screen.

#include "bench/GeneratedDay.h"
#include "framework/Preview7.h"
#include "platform/preview/TppViewer.h"
#include "reports/RMonitoramentoDiarioRastreabilidadeV6.h"

#include <QApplication>
#include <QDateEdit>
#include <QElapsedTimer>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

using namespace r01;

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  const int head = argc > 1 ? std::atoi(argv[1]) : 40000;
  const int attempts = argc > 2 ? std::atoi(argv[2]) : 7;
  auto lib = bench::GeneratedDay::Session(head);
  reports::TF_RMonitoramentoDiarioRastreabilidadeV6 window(lib->DBXConnection);
  window.show();
  window.cxDateEditDataAbate()->setDate(bench::GeneratedDay::Date());

  std::vector<double> times;
  for (int i = 0; i < attempts; ++i) {
    window.activateWindow();
    if (!QTest::qWaitForWindowActive(&window)) {
      std::fprintf(stderr, "preview_bench: the report window did not become active\n");
      return 1;
    }
    QElapsedTimer clock;
    double shown = -1;
    // Watches for the preview with its first page, records the time once
    // that page is painted, then closes the preview (which ends Alt+V).
    QTimer watch;
    watch.setInterval(0);
    QObject::connect(&watch, &QTimer::timeout, [&] {
      framework::TCF_Preview7* preview = framework::CF_Preview7;
      if (!preview || !preview->Executed() || !preview->isVisible()) return;
      if (preview->ppViewer1()->AbsolutePageNo() != 1) return;
      preview->repaint();  // paints what is pending, page 1 included
      shown = static_cast<double>(clock.nsecsElapsed()) / 1e6;
      watch.stop();
      preview->close();
    });
    watch.start();
    clock.start();
    // The mnemonic presses the button, which clicks when its press
    // animation ends (Qt's 100 ms), as it does for the operator.
    QTest::keyClick(&window, Qt::Key_V, Qt::AltModifier);
    const bool closed = QTest::qWaitFor([&] { return shown >= 0 && !framework::CF_Preview7; }, 60000);
    if (!closed || shown < 0) {
      std::fprintf(stderr, "preview_bench: Alt+V showed no first page\n");
      return 1;
    }
    std::printf("attempt %d: %.1f ms\n", i + 1, shown);
    times.push_back(shown);
  }
  std::sort(times.begin(), times.end());
  std::printf("Alt+V to the first page, %d head: median %.1f ms of %d\n", head, times[times.size() / 2], attempts);
  return 0;
}
