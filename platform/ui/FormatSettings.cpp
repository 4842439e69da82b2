/*
 * Fills number and date settings from the system locale and writes dates by them. Module() builds
 * the shared copy once, on first use, and hands it out by mutable reference, so a change made
 * there shows in later conversions through it.
 */
#include "platform/ui/FormatSettings.h"

#include <QDate>
#include <QLocale>

namespace r01::ui {

namespace {
QChar firstOr(const QString& s, QChar fallback) { return s.isEmpty() ? fallback : s.at(0); }

// The separator a locale puts between the parts of its short date or time.
QChar separatorIn(const QString& format, QChar fallback) {
  // Letters, spaces and quotes are skipped, so "dd/MM/yyyy" yields '/' and "HH:mm" yields ':'. A
  // format without a separator gives fallback.
  for (QChar c : format)
    if (!c.isLetter() && !c.isSpace() && c != u'\'') return c;
  return fallback;
}
}  // namespace

FormatSettings FormatSettings::FromSystemLocale() {
  const QLocale locale = QLocale::system();
  FormatSettings s;
  s.DecimalSeparator = firstOr(locale.decimalPoint(), u'.');
  s.ThousandSeparator = firstOr(locale.groupSeparator(), u',');
  s.DateSeparator = separatorIn(locale.dateFormat(QLocale::ShortFormat), u'/');
  s.TimeSeparator = separatorIn(locale.timeFormat(QLocale::ShortFormat), u':');
  s.ShortDateFormat = QStringLiteral("dd/mm/yyyy");
  return s;
}

FormatSettings& FormatSettings::Module() {
  static FormatSettings settings = FromSystemLocale();
  return settings;
}

QString FormatSettings::FormatShortDate(const QDate& date) const {
  // dd, mm and yyyy are the only elements the module's formats use.
  QString out;
  const QString f = ShortDateFormat;
  // Each pass consumes four, two or one characters, so the loop ends. With '-' as DateSeparator, 5
  // March 2024 in "dd/mm/yyyy" gives 05-03-2024.
  for (int i = 0; i < f.size();) {
    const QStringView rest = QStringView(f).mid(i);
    if (rest.startsWith(u"yyyy", Qt::CaseInsensitive)) {
      out += QString::number(date.year()).rightJustified(4, u'0');
      i += 4;
    } else if (rest.startsWith(u"dd", Qt::CaseInsensitive)) {
      out += QString::number(date.day()).rightJustified(2, u'0');
      i += 2;
    } else if (rest.startsWith(u"mm", Qt::CaseInsensitive)) {
      // Here "mm" in either case is the month, unlike Qt's own formats, where lower case means
      // minutes.
      out += QString::number(date.month()).rightJustified(2, u'0');
      i += 2;
    } else {
      out += f[i] == u'/' ? DateSeparator : f[i];
      ++i;
    }
  }
  return out;
}

}  // namespace r01::ui
