#pragma once
// The one road from Qt to the module's handlers. Whatever Qt delivers — a
// signal, or an event a control turns into one of its notify events — reaches
// the handler inside Dispatcher::Run, which ends in one of three ways:
//   - the handler returns: Run returns true;
//   - it throws EAbort, the silent abort: swallowed, nothing is shown;
//   - it throws anything else: the message goes to the ErrorDisplay.
// In both failing cases Run returns false. Nothing a handler throws ever
// unwinds through Qt's event loop.
//
// Code that calls a handler directly (a button's Click(), one handler calling
// another) does not go through the dispatcher: there the exception travels to
// the caller, which is itself running inside Run.

#include "platform/ui/EAbort.h"
#include "platform/ui/Events.h"

#include <QObject>

#include <type_traits>
#include <utility>

namespace r01::ui {

/// Runs handlers on behalf of Qt's event loop.
class Dispatcher {
 public:
  /// Calls handler(); see the overview for what happens to exceptions.
  /// Returns true when the handler returned normally.
  template <class Fn>
  static bool Run(Fn&& handler) noexcept {
    try {
      std::forward<Fn>(handler)();
      return true;
    } catch (...) {
      handleCurrentException();
      return false;
    }
  }

  /// Fires a notify event with sender, through Run. An unassigned event does
  /// nothing and counts as success.
  static bool Fire(const NotifyEvent& event, QObject* sender) noexcept;

  /// Connects signal of sender to handler through Run. The handler gets the
  /// signal's arguments when it accepts them, none otherwise. The connection
  /// ends with context, like QObject::connect's.
  template <class Sender, class Signal, class Handler>
  static QMetaObject::Connection Connect(const Sender* sender, Signal signal, const QObject* context, Handler handler) {
    return QObject::connect(sender, signal, context, [handler = std::move(handler)](const auto&... args) mutable {
      Run([&] {
        if constexpr (std::is_invocable_v<Handler&, decltype(args)...>)
          handler(args...);
        else
          handler();
      });
    });
  }

 private:
  // Sorts the exception in flight: EAbort is dropped, others are shown.
  static void handleCurrentException() noexcept;
};

}  // namespace r01::ui
