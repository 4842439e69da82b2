/*
 * Stores the message twice, so neither what() nor message() converts on call.
 */
#include "platform/base/Error.h"

namespace r01 {

Error::Error(const QString& message) : std::runtime_error(message.toStdString()), message_(message) {}

}  // namespace r01
