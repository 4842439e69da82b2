/*
 * Formats the page number or the print time held in the layout context. A DisplayFormat that is
 * set wins; otherwise dates and times fall back to the report's own formats, while the page number
 * passes the empty format on.
 */
#include "platform/report/TppSystemVariable.h"

#include "platform/report/Formatter_p.h"
#include "platform/report/LayoutContext_p.h"

namespace r01::report {

QString TppSystemVariable::Text(const LayoutContext& ctx) const {
  const ReportFormats& f = ctx.formats;
  switch (VarType) {
    case SystemVariableType::PageNumber: return Formatter::Number(ctx.pageNumber, DisplayFormat, f);
    case SystemVariableType::PrintDate:
      return Formatter::DateTime(ctx.printDateTime, DisplayFormat.isEmpty() ? f.shortDateFormat : DisplayFormat, f);
    case SystemVariableType::PrintTime:
      return Formatter::DateTime(ctx.printDateTime, DisplayFormat.isEmpty() ? f.longTimeFormat : DisplayFormat, f);
    // Leaves the switch for the shared return below, which joins short date and long time with a
    // space.
    case SystemVariableType::PrintDateTime: break;
  }
  return Formatter::DateTime(ctx.printDateTime,
                             DisplayFormat.isEmpty() ? f.shortDateFormat + u' ' + f.longTimeFormat : DisplayFormat, f);
}

}  // namespace r01::report
