#pragma once
// What a printable item may use while it is laid out: the measurement
// model, the page cache's tables, the report's formats and the facts of the
// page being generated.

#include "platform/report/ReportTypes.h"

#include <QDateTime>

namespace r01::report {

class PageCache;
class TextMeasure;

/// The state an item reads while laid out or emitted.
struct LayoutContext {
  TextMeasure& measure;          ///< the one measurement model
  PageCache& cache;              ///< font, image and name tables
  const ReportFormats& formats;  ///< number and date conventions
  QDateTime printDateTime;       ///< when generation started (or the time set on the report)
  int pageNumber = 0;            ///< the page being generated, from 1
};

}  // namespace r01::report
