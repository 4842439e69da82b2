/*
 * Prints a field of the current row in the item's display format. Whether it counts as a number
 * depends on the field's type, not on the row's value.
 */
#include "platform/report/TppDBText_p.h"

#include "platform/report/Formatter_p.h"
#include "platform/report/LayoutContext_p.h"
#include "platform/report/TppDBPipeline.h"

namespace r01::report {

QString TppDBText::Text(const LayoutContext& ctx) const {
  TppDBPipeline& p = TppDBPipeline::For(*this, DataPipeline);
  return Formatter::Value(p.Value(DataField), p.IsDateField(DataField), DisplayFormat, ctx.formats);
}

bool TppDBText::IsNumber() const { return TppDBPipeline::For(*this, DataPipeline).IsNumericField(DataField); }

}  // namespace r01::report
