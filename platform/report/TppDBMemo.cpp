/*
 * Formats a field of the current row as the memo's text, passing an empty display format so the
 * default form applies.
 */
#include "platform/report/TppDBMemo_p.h"

#include "platform/report/Formatter_p.h"
#include "platform/report/LayoutContext_p.h"
#include "platform/report/TppDBPipeline.h"

namespace r01::report {

QString TppDBMemo::Text(const LayoutContext& ctx) const {
  TppDBPipeline& p = TppDBPipeline::For(*this, DataPipeline);
  return Formatter::Value(p.Value(DataField), p.IsDateField(DataField), QString(), ctx.formats);
}

}  // namespace r01::report
