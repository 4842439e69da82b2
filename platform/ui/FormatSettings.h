#pragma once
// The module's format settings: separators from the system locale, the
// short date format the load sequence sets, and conversions that follow
// them. One module-wide instance; tests may change it.

#include <QChar>
#include <QDate>
#include <QString>

namespace r01::ui {

/// Number and date format settings of the module.
class FormatSettings {
 public:
  QChar DecimalSeparator;   ///< the locale's decimal separator
  QChar ThousandSeparator;  ///< the locale's group separator
  QChar DateSeparator;      ///< stands for '/' in date formats
  QChar TimeSeparator;      ///< stands for ':' in time formats
  QString ShortDateFormat;  ///< "dd/mm/yyyy" style, '/' meaning DateSeparator

  /// The module-wide settings, initialised from the system locale.
  static FormatSettings& Module();
  /// Settings read from the system locale (short date "dd/mm/yyyy").
  static FormatSettings FromSystemLocale();

  /// A date in ShortDateFormat with DateSeparator.
  QString FormatShortDate(const QDate& date) const;
};

}  // namespace r01::ui
