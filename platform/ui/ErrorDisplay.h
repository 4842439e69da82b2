#pragma once
// The application's error display: where an exception ends up when a handler
// run by the dispatcher raises one (other than the silent abort). By default
// it shows an error box (MessageBoxes::Error) that stays within the screen,
// captioned as the window it appears over: the message's first line and,
// behind the box's details button, the whole message. A failed statement
// (the data layer's message, the engine's text then a "Statement:" line and
// the statement) shows as "Erro do banco de dados: <the engine's text>",
// its details as "Comando:" and the statement. Tests install a handler that
// records the messages instead.

#include <QString>

#include <functional>

namespace r01::ui {

/// The application's standard display of errors.
class ErrorDisplay {
 public:
  /// Shows one error message.
  using Handler = std::function<void(const QString& message)>;

  /// Shows message through the installed handler. Never throws: a handler
  /// that fails only leaves a line in the log.
  static void Show(const QString& message) noexcept;
  /// Installs handler (an empty one restores the default) and returns the
  /// handler that was installed before.
  static Handler SetHandler(Handler handler);
};

}  // namespace r01::ui
