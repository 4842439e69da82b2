#pragma once
// A band: a horizontal strip of a page that prints at one moment of the
// run (title once, page header and footer on every page, detail once per
// row, group header and footer around each block, summary once at the end).
// Its height is its design height unless it grows: a band that can grow
// prints as much taller as its stretching items (memos, sub-reports) end
// below their designed bottoms; the page footer never grows.

#include "platform/report/TppComponent.h"
#include "platform/report/TppPrintable.h"

#include <memory>
#include <vector>

namespace r01::report {

class TppGroup;
class TppReport;

/// When a band prints.
enum class BandKind { Title, PageHeader, Detail, GroupHeader, GroupFooter, Summary, PageFooter };

/// A band of a report.
class TppBand : public TppComponent {
 public:
  /// A band of report (and of group, for group bands).
  TppBand(TppReport& report, BandKind kind, QString name, TppGroup* group = nullptr);
  /// Destroys it with everything it owns.
  ~TppBand() override;
  /// The class name, for messages.
  QString TypeName() const override;

  double Height = 0;    ///< design height in mm
  bool CanGrow = true;  ///< grows with its stretching items (ignored for the page footer)
  QString BeforePrint;  ///< event fired before the band prints ("" for none)

  /// What kind of band it is.
  BandKind Kind() const { return kind_; }
  /// The report the band belongs to.
  TppReport& Report() const { return report_; }
  /// The group of a group header or footer, else nullptr.
  TppGroup* Group() const { return group_; }

  /// Creates an item of type T named name, on top of the items added before.
  template <class T>
  T& Add(const QString& name) {
    auto item = std::make_unique<T>(*this, name);
    T& ref = *item;
    items_.push_back(std::move(item));
    return ref;
  }
  /// The items, in stacking order.
  const std::vector<std::unique_ptr<TppPrintable>>& Items() const { return items_; }
  /// The item named name (case-insensitive), or nullptr.
  TppPrintable* FindItem(const QString& name) const;

 private:
  TppReport& report_;
  BandKind kind_;
  TppGroup* group_;
  std::vector<std::unique_ptr<TppPrintable>> items_;
};

}  // namespace r01::report
