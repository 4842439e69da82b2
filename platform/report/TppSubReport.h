#pragma once
// A report inside a band. Its child report has its own pipeline and its
// own title, detail, group and summary bands (page header and footer bands
// of a child are not printed); when the parent band prints, the child runs
// over its pipeline from the first row and its bands stack downwards from
// the sub-report's top, growing the parent band. A child whose pipeline has
// no rows prints nothing. A sub-report that keeps together starts on the
// next page when its content does not fit what is left of the page but
// fits an empty one; a longer one breaks between its bands.

#include "platform/report/TppPrintable.h"

#include <memory>

namespace r01::report {

class TppReport;

/// A sub-report item.
class TppSubReport : public TppPrintable {
 public:
  /// A sub-report of band with an empty child report.
  TppSubReport(TppBand& band, QString name);
  /// Destroys it with everything it owns.
  ~TppSubReport() override;
  /// The class name, for messages.
  QString TypeName() const override { return QStringLiteral("TppSubReport"); }

  bool KeepTogether = true;  ///< avoid splitting its content when it fits one page

  /// The child report (owned by the sub-report).
  TppReport& Report() const { return *child_; }

  /// Draws nothing itself: the engine places the child's bands.
  void Draw(LayoutContext& ctx, const QRectF& box, BandLayout& out) override;
  /// This sub-report.
  TppSubReport* AsSubReport() override { return this; }

 private:
  std::unique_ptr<TppReport> child_;
};

}  // namespace r01::report
