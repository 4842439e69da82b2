/*
 * Adds one field of the pipeline's current row to a running total and formats that total as text
 * when asked.
 */
#include "platform/report/TppDBCalc_p.h"

#include "platform/data/DataError.h"
#include "platform/data/Value.h"
#include "platform/report/Formatter_p.h"
#include "platform/report/LayoutContext_p.h"
#include "platform/report/ReportError.h"
#include "platform/report/TppDBPipeline.h"

namespace r01::report {

void TppDBCalc::Accumulate() {
  const data::Value& v = TppDBPipeline::For(*this, DataPipeline).Value(DataField);
  if (Calc == CalcType::Count) {
    // Count returns before toFloat(), so non-numeric fields can be counted too: values "a", null,
    // "b" raise the total by 2.
    if (!v.isNull()) total_ += 1;
    return;
  }
  try {
    total_ += v.toFloat();
  } catch (const data::DataError& e) {
    throw ReportError(QStringLiteral("%1: field '%2': %3").arg(Where(), DataField, e.message()));
  }
}

QString TppDBCalc::Text(const LayoutContext& ctx) const {
  return Formatter::Number(total_, DisplayFormat, ctx.formats);
}

}  // namespace r01::report
