#pragma once
// What a report tells whoever shows it. The engine knows nothing of views:
// a report holds at most one observer (the page viewer, a test's recorder)
// and calls it, synchronously and on the generating thread, when its pages
// change and with each progress message. The observer reads the report
// itself (PagesReady, PageCount, Pages) when told; it owns nothing of it.
//
// Order: Generate() first drops the pages (PagesChanged with none ready),
// then reports progress (StatusChanged per message) while it lays pages out;
// a failed generation drops them again (PagesChanged) before its failure
// message. Print() to the screen device tells the observer the pages are
// there (PagesChanged with PagesReady() true); Reset() drops them
// (PagesChanged).

#include <QString>

namespace r01::report {

/// Hears of a report's pages and progress (implemented by the page viewer).
class ReportObserver {
 public:
  /// Nothing to release: the observer detaches itself from its report
  /// (TppReport::AttachObserver(nullptr)) before it goes.
  virtual ~ReportObserver() = default;

  /// The report's pages were generated, dropped, or sent to the screen.
  virtual void PagesChanged() = 0;
  /// The report reported a progress message (Status texts, failure included).
  virtual void StatusChanged(const QString& message) = 0;
};

}  // namespace r01::report
