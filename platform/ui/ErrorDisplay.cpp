#include "platform/ui/ErrorDisplay.h"

#include "platform/ui/MessageBoxes.h"

#include <QtDebug>

namespace r01::ui {

namespace {
ErrorDisplay::Handler& errorDisplayHandler() {
  static ErrorDisplay::Handler handler;
  return handler;
}

// Characters of a first line the box shows before cutting it.
constexpr int kSummaryLength = 300;

// What the box says at first: the message's first line, cut with an
// ellipsis when it is too long for a few lines of a box.
QString summary(const QString& message) {
  QString first = message.section(u'\n', 0, 0).trimmed();
  if (first.size() > kSummaryLength) first = first.left(kSummaryLength - 1).trimmed() + QChar(0x2026);
  return first;
}

// The line with which the data layer's statement errors (data::StatementError)
// put the failed statement under the engine's message.
constexpr QStringView kStatementLine = u"\nStatement:\n";

void showErrorBox(const QString& message) {
  if (const qsizetype at = message.indexOf(kStatementLine); at >= 0) {
    // A database error: the engine's own message, introduced for the user,
    // and the statement behind the details button.
    // An engine message too long for the box is whole in the details.
    const QString engine = message.left(at);
    const QString shown = summary(engine);
    QString details = QStringLiteral("Comando:\n") + message.mid(at + kStatementLine.size());
    if (shown != engine.trimmed()) details = engine + QStringLiteral("\n\n") + details;
    MessageBoxes::Error(QStringLiteral("Erro do banco de dados: ") + shown, nullptr, details);
  } else if (const QString shown = summary(message); shown == message) {
    MessageBoxes::Error(message);
  } else {
    MessageBoxes::Error(shown, nullptr, message);
  }
}
}  // namespace

void ErrorDisplay::Show(const QString& message) noexcept {
  try {
    if (const Handler& handler = errorDisplayHandler())
      handler(message);
    else
      showErrorBox(message);
  } catch (...) {
    qWarning().noquote() << "error display failed:" << message;
  }
}

ErrorDisplay::Handler ErrorDisplay::SetHandler(Handler handler) {
  return std::exchange(errorDisplayHandler(), std::move(handler));
}

}  // namespace r01::ui
