/*
 * Holds what printable items share: their bounds, a link to their band and a default height. The
 * band is kept by reference, so it must outlive the item.
 */
#include "platform/report/TppPrintable.h"

#include "platform/report/TppBand.h"

namespace r01::report {

TppPrintable::TppPrintable(TppBand& band, QString name) : TppComponent(std::move(name)), band_(band) {}

void TppPrintable::SetBounds(double left, double top, double width, double height) {
  Left = left;
  Top = top;
  Width = width;
  Height = height;
}

// Items that do not override this keep their design height on every row.
double TppPrintable::MeasureHeight(LayoutContext&) { return Height; }

QString TppPrintable::Where() const { return QStringLiteral("%1 in %2").arg(Describe(), band_.Name); }

}  // namespace r01::report
