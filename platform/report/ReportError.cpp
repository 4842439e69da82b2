/*
 * Keeps the message both as UTF-8 and as a QString.
 */
#include "ReportError.h"

namespace r01::report {

ReportError::ReportError(const QString& message) : std::runtime_error(message.toStdString()), message_(message) {}

}  // namespace r01::report
