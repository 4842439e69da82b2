#pragma once
// The module's message boxes (information, warning, error, yes/no question),
// all shown through one replaceable handler. A box never outgrows the
// screen: long details scroll in their own area. The default handler shows a
// modal QMessageBox; tests install one that records each request and answers
// it, so no real dialog ever blocks them.

#include <QString>

#include <functional>

class QWidget;

namespace r01::ui {

/// Message boxes of the module.
class MessageBoxes {
 public:
  /// The kind of box: its icon and its buttons.
  enum class Kind {
    Information,  ///< information icon, OK button
    Warning,      ///< warning icon, OK button
    Error,        ///< error icon, OK button
    Question,     ///< question icon, Yes and No buttons
  };

  /// One box to show.
  struct Request {
    Kind kind;        ///< icon and buttons
    QString title;    ///< window title (the application's name unless given)
    QString text;     ///< the message
    QWidget* parent;  ///< window the box is modal to; may be null
    QString details;  ///< shown on request below the message ("" for none)
  };

  /// Shows a box and answers it: true for Yes (questions) or OK, false for No
  /// or a box closed without an answer.
  using Handler = std::function<bool(const Request& request)>;

  /// An information box with an OK button.
  static void Information(const QString& text, QWidget* parent = nullptr);
  /// A warning box with an OK button.
  static void Warning(const QString& text, QWidget* parent = nullptr);
  /// An error box with an OK button; details, when given, wait behind the
  /// box's button that shows them.
  static void Error(const QString& text, QWidget* parent = nullptr, const QString& details = QString());
  /// A question with Yes and No buttons; true when the answer is Yes.
  static bool Question(const QString& text, QWidget* parent = nullptr);
  /// Shows request through the installed handler and returns its answer. An
  /// empty title becomes Caption(request.parent).
  static bool Show(Request request);
  /// The caption of a box that belongs to parent (may be null): the caption
  /// of parent's window, else of the application's modal or active window,
  /// as the module captions its windows; the application's display name
  /// when none of them has one.
  static QString Caption(QWidget* parent);

  /// Installs handler (an empty one restores the default) and returns the
  /// handler that was installed before.
  static Handler SetHandler(Handler handler);
};

}  // namespace r01::ui
