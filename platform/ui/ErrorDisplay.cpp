#include "ErrorDisplay.h"

#include "MessageBoxes.h"

#include <QtDebug>

namespace r01::ui {

namespace {
ErrorDisplay::Handler& installed() {
  static ErrorDisplay::Handler handler;
  return handler;
}
}  // namespace

void ErrorDisplay::Show(const QString& message) noexcept {
  try {
    if (const Handler& handler = installed())
      handler(message);
    else
      MessageBoxes::Error(message);
  } catch (...) {
    qWarning().noquote() << "error display failed:" << message;
  }
}

ErrorDisplay::Handler ErrorDisplay::SetHandler(Handler handler) {
  return std::exchange(installed(), std::move(handler));
}

}  // namespace r01::ui
