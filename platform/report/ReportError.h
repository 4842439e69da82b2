#pragma once
// The report layer's exception: a layout that cannot be read, a pipeline
// without data, a field a layout names but the row set lacks, a device that
// cannot be opened. The message names the report, band, item or file.

#include <QString>

#include <stdexcept>

namespace r01::report {

/// An error raised while building, generating or printing a report.
class ReportError : public std::runtime_error {
 public:
  /// An error with a message (UTF-8 in what()).
  explicit ReportError(const QString& message);
  /// The message as given.
  const QString& message() const { return message_; }

 private:
  QString message_;
};

}  // namespace r01::report
