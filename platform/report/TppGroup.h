#pragma once
// A group splits the rows of its report's main pipeline into blocks of
// consecutive rows with the same value of BreakField. Its header band prints
// before each block and its footer after it (also after a one-row block).
// A group that keeps together measures each block first (header, details
// and footer at their real, stretched heights) and starts it on a new page
// when it does not fit what is left of the page but fits an empty one; a
// block taller than a page prints where it is and breaks between bands.
// Groups nest in the order they were added (the first is the outermost).

#include "platform/report/TppBand.h"
#include "platform/report/TppComponent.h"

#include <memory>

namespace r01::report {

class TppReport;

/// A group of a report.
class TppGroup : public TppComponent {
 public:
  /// A group of report with empty header and footer bands.
  TppGroup(TppReport& report, QString name);
  /// Destroys it with everything it owns.
  ~TppGroup() override;
  /// The class name, for messages.
  QString TypeName() const override { return QStringLiteral("TppGroup"); }

  QString BreakField;         ///< a new block starts when this field's value changes
  bool KeepTogether = false;  ///< moves a block to the next page rather than split it

  /// The report the group belongs to.
  TppReport& Report() const { return report_; }
  /// The header band (height 0 until set).
  TppBand& Header() const { return *header_; }
  /// The footer band (height 0 until set).
  TppBand& Footer() const { return *footer_; }

 private:
  TppReport& report_;
  std::unique_ptr<TppBand> header_;
  std::unique_ptr<TppBand> footer_;
};

}  // namespace r01::report
