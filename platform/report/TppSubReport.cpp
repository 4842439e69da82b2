/*
 * Creates the child report along with the item and owns it; drawing is empty because the child's
 * bands carry the content.
 */
#include "platform/report/TppSubReport.h"

#include "platform/report/TppReport.h"

namespace r01::report {

TppSubReport::TppSubReport(TppBand& band, QString name)
    : TppPrintable(band, std::move(name)), child_(std::make_unique<TppReport>(*this)) {
  // A sub-report named Sub gets a child named Sub.Report.
  child_->Name = Name + QStringLiteral(".Report");
}

TppSubReport::~TppSubReport() = default;

void TppSubReport::Draw(LayoutContext&, const QRectF&, BandLayout&) {}

}  // namespace r01::report
