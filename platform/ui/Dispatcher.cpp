/*
 * Turns exceptions from handlers into error messages; Run calls handleCurrentException() from
 * inside its catch block.
 */
#include "platform/ui/Dispatcher.h"

#include "platform/ui/ErrorDisplay.h"

#include <exception>

namespace r01::ui {

bool Dispatcher::Fire(const NotifyEvent& event, QObject* sender) noexcept {
  if (!event) return true;
  return Run([&] { event(sender); });
}

void Dispatcher::handleCurrentException() noexcept {
  try {
    // Rethrowing needs an exception in flight. EAbort is caught first because it derives from
    // std::exception.
    throw;
  } catch (const EAbort&) {
    // The silent abort: the command simply ends.
  } catch (const std::exception& e) {
    ErrorDisplay::Show(QString::fromUtf8(e.what()));
  } catch (...) {
    ErrorDisplay::Show(QStringLiteral("Erro desconhecido."));
  }
}

}  // namespace r01::ui
