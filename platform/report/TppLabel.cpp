/*
 * Supplies a label's text, its Caption, whatever the current row is.
 */
#include "platform/report/TppLabel.h"

namespace r01::report {

QString TppLabel::Text(const LayoutContext&) const { return Caption; }

}  // namespace r01::report
