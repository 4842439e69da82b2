#pragma once
// The report layer's exception: a layout that cannot be read, a pipeline
// without data, a field a layout names but the row set lacks, a device that
// cannot be opened. The message names the report, band, item or file.

#include "platform/base/Error.h"

namespace r01::report {

/// An error raised while building, generating or printing a report.
class ReportError : public r01::Error {
 public:
  /// An error with a message (UTF-8 in what()).
  using r01::Error::Error;
};

}  // namespace r01::report
