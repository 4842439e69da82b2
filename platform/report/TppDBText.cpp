#include "TppDBText.h"

#include "Formatter.h"
#include "LayoutContext.h"
#include "TppDBPipeline.h"

namespace r01::report {

QString TppDBText::Text(const LayoutContext& ctx) const {
  TppDBPipeline& p = TppDBPipeline::For(*this, DataPipeline);
  return Formatter::Value(p.Value(DataField), p.IsDateField(DataField), DisplayFormat, ctx.formats);
}

bool TppDBText::IsNumber() const { return TppDBPipeline::For(*this, DataPipeline).IsNumericField(DataField); }

}  // namespace r01::report
