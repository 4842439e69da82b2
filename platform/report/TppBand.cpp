/*
 * Implements a report band: the constructor ties it to its report, its kind and, for group bands,
 * a group, and the kind then selects the class name used in messages. Items are looked up by
 * scanning the band's own list.
 */
#include "platform/report/TppBand.h"

namespace r01::report {

TppBand::TppBand(TppReport& report, BandKind kind, QString name, TppGroup* group)
    : TppComponent(std::move(name)), report_(report), kind_(kind), group_(group) {}

TppBand::~TppBand() = default;

QString TppBand::TypeName() const {
  switch (kind_) {
    case BandKind::Title: return QStringLiteral("TppTitleBand");
    case BandKind::PageHeader: return QStringLiteral("TppHeaderBand");
    case BandKind::Detail: return QStringLiteral("TppDetailBand");
    case BandKind::GroupHeader: return QStringLiteral("TppGroupHeaderBand");
    case BandKind::GroupFooter: return QStringLiteral("TppGroupFooterBand");
    case BandKind::Summary: return QStringLiteral("TppSummaryBand");
    case BandKind::PageFooter: return QStringLiteral("TppFooterBand");
  }
  return QStringLiteral("TppBand");
}

TppPrintable* TppBand::FindItem(const QString& name) const {
  // The scan runs in stacking order, so of two items whose names differ only in case, the one
  // added first is returned.
  for (const auto& item : items_)
    if (item->Name.compare(name, Qt::CaseInsensitive) == 0) return item.get();
  return nullptr;
}

}  // namespace r01::report
