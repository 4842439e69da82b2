/*
 * Builds the exception from one message, kept as UTF-8 and QString.
 */
#include "ArgumentError.h"

namespace r01::host {

ArgumentError::ArgumentError(const QString& message) : std::runtime_error(message.toStdString()), message_(message) {}

}  // namespace r01::host
