#include "TppDBMemo.h"

#include "Formatter.h"
#include "LayoutContext.h"
#include "TppDBPipeline.h"

namespace r01::report {

QString TppDBMemo::Text(const LayoutContext& ctx) const {
  TppDBPipeline& p = TppDBPipeline::For(*this, DataPipeline);
  return Formatter::Value(p.Value(DataField), p.IsDateField(DataField), QString(), ctx.formats);
}

}  // namespace r01::report
