#include "framework/NumEdit_p.h"

#include "platform/ui/Beep.h"
#include "platform/ui/Dispatcher.h"
#include "platform/ui/FormatSettings.h"

#include <QClipboard>
#include <QDialog>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionFrame>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>

namespace r01::framework {

namespace {

using Extended = TNumEdit::Extended;

constexpr int kPrecision = 20;   // significant digits of a written or painted value
constexpr int kInnerMargin = 2;  // the line edit's own gap between its contents rectangle and the text
constexpr QChar kCopy(3);
constexpr QChar kBackspace(8);
constexpr QChar kPaste(22);
constexpr QChar kCut(24);
constexpr QChar kMinus(u'-');

QChar decimalSeparator() { return ui::FormatSettings::Module().DecimalSeparator; }

bool isDigit(QChar c) { return c >= u'0' && c <= u'9'; }

// The value in fixed notation with `decimals` decimals, after rounding to
// kPrecision significant digits (half away from zero); with `grouped`, the
// integer digits carry thousands separators. An integer part of more than
// kPrecision digits comes out in exponent notation instead.
QString formatFloat(Extended value, int decimals, bool grouped) {
  if (std::isnan(value)) return QStringLiteral("NAN");
  if (std::isinf(value)) return value < 0 ? QStringLiteral("-INF") : QStringLiteral("INF");
  const ui::FormatSettings& settings = ui::FormatSettings::Module();
  const bool negative = value < 0;

  // "d.ddd…e±x": the significant digits and the power of ten of the first one.
  char buffer[64];
  const auto printed =
      std::to_chars(buffer, buffer + sizeof buffer, std::fabs(value), std::chars_format::scientific, kPrecision - 1);
  std::string mantissa;
  const char* p = buffer;
  for (; *p != 'e'; ++p)
    if (*p != '.') mantissa += *p;
  int exponent = 0;
  std::from_chars(p + (p[1] == '+' ? 2 : 1), printed.ptr, exponent);

  QString out = negative ? QStringLiteral("-") : QString();
  if (exponent >= kPrecision) {
    mantissa.erase(mantissa.find_last_not_of('0') + 1);
    out += QChar(mantissa[0]);
    if (mantissa.size() > 1) out += settings.DecimalSeparator + QString::fromLatin1(mantissa.substr(1));
    return out + QStringLiteral("E+%1").arg(exponent);
  }

  // Digits from the highest integer place down to the last decimal, then
  // rounded on the first digit left out.
  std::string digits;
  for (int place = std::max(exponent, 0); place >= -decimals; --place) {
    const int index = exponent - place;
    digits += index >= 0 && index < int(mantissa.size()) ? mantissa[index] : '0';
  }
  const int firstDropped = exponent + decimals + 1;
  if (firstDropped >= 0 && firstDropped < int(mantissa.size()) && mantissa[firstDropped] >= '5') {
    int i = int(digits.size()) - 1;
    for (; i >= 0 && digits[i] == '9'; --i) digits[i] = '0';
    if (i >= 0)
      ++digits[i];
    else
      digits.insert(digits.begin(), '1');
  }
  if (digits.find_first_not_of('0') == std::string::npos) out.clear();  // no "-0,00"

  const std::size_t integerDigits = digits.size() - decimals;
  for (std::size_t i = 0; i < integerDigits; ++i) {
    if (grouped && i > 0 && (integerDigits - i) % 3 == 0 && !settings.ThousandSeparator.isNull())
      out += settings.ThousandSeparator;
    out += QChar(digits[i]);
  }
  if (decimals > 0) out += settings.DecimalSeparator + QString::fromLatin1(digits.substr(integerDigits));
  return out;
}

// Reads "ddd.ddd" (ASCII digits, '.' as the point).
Extended parseDigits(const std::string& digits) {
  Extended value = 0;
  const auto read = std::from_chars(digits.data(), digits.data() + digits.size(), value, std::chars_format::fixed);
  if (read.ec == std::errc::result_out_of_range)
    return digits.find_first_of("123456789") < digits.find('.') ? HUGE_VALL : 0;  // too large : too small
  return value;
}

// The characters a key press types, as the control's filter sees them:
// printable text, and the control characters of Enter (13), Esc (27),
// Backspace (8) and Ctrl+letter (1 to 26, among them copy 3, paste 22 and
// cut 24). Keys that only move or edit (arrows, Delete, Tab, ...) type none.
QString typedCharacters(const QKeyEvent& event) {
  const Qt::KeyboardModifiers chord = event.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
  const bool plain = chord == Qt::NoModifier;
  const bool control = chord == Qt::ControlModifier;
  switch (event.key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter: return plain ? QStringLiteral("\r") : control ? QStringLiteral("\n") : QString();
    case Qt::Key_Escape: return plain ? QString(QChar(27)) : QString();
    case Qt::Key_Backspace: return plain ? QString(kBackspace) : control ? QString(QChar(127)) : QString();
    default: break;
  }
  if (control && event.key() >= Qt::Key_A && event.key() <= Qt::Key_Z)
    return QString(QChar(event.key() - Qt::Key_A + 1));
  if (!plain) return {};
  QString typed = event.text();
  typed.removeIf([](QChar c) { return !c.isPrint(); });
  return typed;
}

}  // namespace

TNumEdit::TNumEdit(QWidget* parent) : QLineEdit(parent) {
  QLineEdit::setAlignment(alignment_ | Qt::AlignVCenter);
  // Typing goes through keyPressEvent only, where every character is filtered.
  setAttribute(Qt::WA_InputMethodEnabled, false);
  setAcceptDrops(false);
}

void TNumEdit::SetAlignment(Qt::Alignment alignment) {
  const Qt::Alignment horizontal = alignment.testFlag(Qt::AlignRight)     ? Qt::AlignRight
                                   : alignment.testFlag(Qt::AlignHCenter) ? Qt::AlignHCenter
                                                                          : Qt::AlignLeft;
  if (horizontal == alignment_) return;
  alignment_ = horizontal;
  QLineEdit::setAlignment(horizontal | Qt::AlignVCenter);
  if (hasFocus()) selectAll();
  update();
}

void TNumEdit::SetDecimals(int decimals) {
  decimals_ = std::clamp(decimals, 0, 255);
  SetValue(Value());
}

void TNumEdit::SetShowSeparator(bool show) {
  if (show == showSeparator_) return;
  showSeparator_ = show;
  update();
}

void TNumEdit::SetValue(Extended value) {
  setText(formatFloat(value, decimals_, false));
  if (hasFocus()) selectAll();
  update();
}

QString TNumEdit::PaintedText() const { return formatFloat(Value(), decimals_, showSeparator_); }

TNumEdit::Extended TNumEdit::TextToValue() const {
  const QString text = this->text();
  if (text == objectName()) return 0;  // the placeholder a form designer shows
  const QChar separator = decimalSeparator();
  std::string digits = "0";
  bool separated = false;
  for (QChar c : text) {
    if (isDigit(c)) {
      digits += char(c.unicode());
    } else if (c == separator && !separated) {
      digits += '.';
      separated = true;
    }
  }
  const Extended value = parseDigits(digits);
  return digits != "0" && text.startsWith(kMinus) ? -value : value;
}

// ---- focus and mouse ----

void TNumEdit::focusInEvent(QFocusEvent* event) {
  QLineEdit::focusInEvent(event);
  if (event->reason() == Qt::MouseFocusReason) clickFocus_ = true;
  if (entered_) return;  // back from another window or a menu, or kept by the range check
  entered_ = true;
  setText(formatFloat(Value(), decimals_, false));
  ui::Dispatcher::Fire(OnEnter, this);
  selectAll();
}

void TNumEdit::focusOutEvent(QFocusEvent* event) {
  QLineEdit::focusOutEvent(event);
  clickFocus_ = false;
  const Qt::FocusReason reason = event->reason();
  if (!entered_ || inRangeCheck_ || reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason) return;
  if (!CheckRange()) {
    if (!hasFocus()) entered_ = false;  // hidden or disabled: the focus could not stay
    return;
  }
  entered_ = false;
  update();
  ui::Dispatcher::Fire(OnExit, this);
}

bool TNumEdit::CheckRange() {
  if (MaxValue == 0 && MinValue == 0) return true;
  const Extended value = Value();
  if (MinValue <= value && value <= MaxValue) return true;
  inRangeCheck_ = true;
  if (OnOutOfRange)
    ui::Dispatcher::Fire(OnOutOfRange, this);
  else
    ui::Beep::Sound();
  selectAll();
  setFocus(Qt::OtherFocusReason);
  inRangeCheck_ = false;
  return false;
}

void TNumEdit::mousePressEvent(QMouseEvent* event) {
  const bool selectAfter = clickFocus_ && event->button() == Qt::LeftButton;
  clickFocus_ = false;
  QLineEdit::mousePressEvent(event);
  if (selectAfter) selectAll();
}

// ---- painting ----

QRect TNumEdit::clientRect() const {
  QStyleOptionFrame option;
  initStyleOption(&option);
  return style()->subElementRect(QStyle::SE_LineEditContents, &option, this);
}

QPoint TNumEdit::GetTextMargins() const {
  // Where the edit itself puts its text, so the value does not jump when the
  // focus comes or goes.
  const QMargins margins = textMargins();
  const int height = clientRect().height() - margins.top() - margins.bottom();
  return {margins.left() + kInnerMargin, margins.top() + (height - fontMetrics().height() + 1) / 2};
}

void TNumEdit::paintEvent(QPaintEvent* event) {
  if (hasFocus()) {
    QLineEdit::paintEvent(event);
    return;
  }
  QPainter painter(this);
  QStyleOptionFrame panel;
  initStyleOption(&panel);
  style()->drawPrimitive(QStyle::PE_PanelLineEdit, &panel, &painter, this);

  const QRect r = clientRect();
  const QString text = PaintedText();
  const QFontMetrics metrics(font());
  const QPoint margin = GetTextMargins();
  const int width = metrics.horizontalAdvance(text);
  int left = r.left() + margin.x();
  if (alignment_ == Qt::AlignRight)
    left = r.right() - width - margin.x();
  else if (alignment_ == Qt::AlignHCenter)
    left = (r.left() + r.right() + 1 - width) / 2;

  painter.setClipRect(r);
  painter.fillRect(r, palette().color(QPalette::Active, QPalette::Base));
  painter.setFont(font());
  painter.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::Text));
  painter.drawText(QRect(left, r.top() + margin.y(), width, metrics.height()),
                   Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, text);
}

// ---- keys ----

void TNumEdit::keyPressEvent(QKeyEvent* event) {
  int key = event->key();
  if (OnKeyDown && !ui::Dispatcher::Run([&] { OnKeyDown(this, key, event->modifiers()); })) return;
  const QString typed = typedCharacters(*event);
  if (typed.isEmpty()) {
    if (key == 0) return;
    if (event->matches(QKeySequence::Paste) && !isReadOnly())
      pasteFitting();
    else
      QLineEdit::keyPressEvent(event);
    return;
  }
  if (windowTakesKey(event)) {
    event->ignore();
    return;
  }
  for (QChar c : typed) typeCharacter(c);
}

bool TNumEdit::windowTakesKey(const QKeyEvent* event) const {
  // A dialog answers Esc, and Enter when it has a default button, before the
  // focused control sees them as characters.
  const auto* dialog = qobject_cast<const QDialog*>(window());
  if (!dialog || (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))) return false;
  if (event->key() == Qt::Key_Escape) return true;
  if (event->key() != Qt::Key_Return && event->key() != Qt::Key_Enter) return false;
  const auto buttons = dialog->findChildren<QPushButton*>();
  return std::any_of(buttons.begin(), buttons.end(), [](QPushButton* b) { return b->isDefault() && b->isVisible(); });
}

void TNumEdit::typeCharacter(QChar key) {
  if (OnKeyPress && !ui::Dispatcher::Run([&] { OnKeyPress(this, key); })) return;
  if (key.isNull()) return;
  if (isReadOnly()) {
    if (key == kCopy) copy();
    return;
  }
  const QChar separator = decimalSeparator();
  PendingKey = key;
  FilterKey();
  if (PendingKey == kMinus) ToggleSign();
  if (!PendingKey.isNull() && PendingKey == separator) PlaceDecimalSeparator();
  if (!PendingKey.isNull()) LimitDecimals();
  if (!PendingKey.isNull()) deliver(PendingKey);
  PendingKey = QChar();
}

void TNumEdit::refuse() {
  ui::Beep::Sound();
  PendingKey = QChar();
}

int TNumEdit::selStart() const { return hasSelectedText() ? selectionStart() : cursorPosition(); }

void TNumEdit::FilterKey() {
  const QChar separator = decimalSeparator();
  if (PendingKey == u',' || PendingKey == u'.') PendingKey = separator;
  const QChar key = PendingKey;
  const bool accepted = key == kCopy || key == kBackspace || key == kPaste || key == kCut || key == u',' ||
                        key == kMinus || key == u'.' || key == separator || isDigit(key);
  if (!accepted) return refuse();
  // Nothing may go in front of the minus sign.
  if (key != kMinus && Value() < 0 && selStart() == 0 && selectionLength() == 0) return refuse();
  if (key == separator && decimals_ == 0) return refuse();
}

void TNumEdit::ToggleSign() {
  const QString before = text();
  if (selectionLength() == before.size()) return;  // the '-' replaces the whole text
  const int caret = selStart();
  const Extended value = Value();
  QString after = before;
  if (value > 0)
    after.prepend(kMinus);
  else if (value < 0)
    after.remove(0, 1);
  if (after != before) setText(after);
  setCursorPosition(std::max(0, caret + int(after.size() - before.size())));
  PendingKey = QChar();
}

void TNumEdit::PlaceDecimalSeparator() {
  const QString current = text();
  const int length = int(current.size());
  const int separatorAt = int(current.indexOf(decimalSeparator())) + 1;  // 1-based, 0: none
  const bool wholeSelected = selectionLength() == length;
  if (separatorAt > 0 && !wholeSelected) {
    setCursorPosition(separatorAt);
    PendingKey = QChar();
    return;
  }
  const int caret = selStart();
  if (!wholeSelected && caret + decimals_ < length) {
    setText(current.left(caret + decimals_));  // digits that would go past Decimals
    setCursorPosition(caret);
  }
}

void TNumEdit::LimitDecimals() {
  // Copy, cut and backspace type nothing, so they never push a decimal out.
  if (PendingKey == kCopy || PendingKey == kCut || PendingKey == kBackspace) return;
  const QString current = text();
  const int length = int(current.size());
  const int separatorAt = int(current.indexOf(decimalSeparator())) + 1;
  const int caret = selStart();
  if (separatorAt == 0 || caret < separatorAt || length - separatorAt < decimals_ || selectionLength() > 0) return;
  if (caret < length) {
    setText(current.left(length - 1));
    setCursorPosition(caret);
  } else {
    refuse();
  }
}

void TNumEdit::deliver(QChar key) {
  if (key == kCopy)
    copy();
  else if (key == kCut)
    cut();
  else if (key == kPaste)
    pasteFitting();
  else if (key == kBackspace)
    backspace();
  else
    insertFitting(QString(key));
}

bool TNumEdit::fits(const QString& text) const {
  // The room the edit has for text without scrolling must hold the text's
  // advance and the 1-pixel caret after it, and the ink of these very
  // characters where a glyph reaches past its advance.
  const QMargins margins = textMargins();
  const QFontMetrics metrics = fontMetrics();
  const int room = clientRect().width() - margins.left() - margins.right() - 2 * kInnerMargin;
  const QRect ink = metrics.tightBoundingRect(text);
  return std::max(metrics.horizontalAdvance(text) + 1, ink.x() + ink.width()) <= room;
}

void TNumEdit::insertFitting(const QString& typed) {
  if (fits(QString(text()).replace(selStart(), selectionLength(), typed))) insert(typed);
}

void TNumEdit::pasteFitting() {
  QString clip = QGuiApplication::clipboard()->text();
  const auto lineEnd = std::find_if(clip.begin(), clip.end(), [](QChar c) { return c == u'\r' || c == u'\n'; });
  clip.truncate(lineEnd - clip.begin());
  if (clip.isEmpty()) return;
  const QString current = text();
  const int start = selStart();
  const int length = selectionLength();
  qsizetype n = clip.size();
  while (n > 0 && !fits(QString(current).replace(start, length, clip.left(n)))) --n;
  if (n > 0) insert(clip.left(n));
}

}  // namespace r01::framework
