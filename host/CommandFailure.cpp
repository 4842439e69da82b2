/*
 * Turns the message into UTF-8 for what(), beside the QString.
 */
#include "CommandFailure.h"

namespace r01::host {

CommandFailure::CommandFailure(const QString& message) : std::runtime_error(message.toStdString()), message_(message) {}

}  // namespace r01::host
