#pragma once
// Date format models of TO_CHAR(date, fmt) and TO_DATE(text, fmt).
//
// A format knows these elements, in any letter case: YYYY, YY, MM, DD, HH24,
// HH12 and HH (hour 1-12), MI, SS, AM and PM, the separators - / : . , ; and
// blank, and "double-quoted text". Anything else is an error.
//
// Writing (TO_CHAR): numeric elements print zero-padded to their width
// (YYYY four digits, the others two); AM/PM is written in upper case when the
// element's first letter is upper case; separators and quoted text print as
// they stand.
//
// Reading (TO_DATE) is Oracle's without FX: numeric elements take up to
// their width in digits (so '5/3/2024' fits 'dd/mm/yyyy'), blanks before an
// element are skipped, any punctuation stands for any non-blank separator,
// A.M. and P.M. are read for AM and PM, and input that ends early leaves the
// remaining elements at their defaults. The defaults are Oracle's: the
// current year and month from the clock, day 1, 00:00:00. YY takes the
// clock's century. HH without AM/PM is taken as it stands (12 is noon). A
// format that sets a field twice or mixes HH24 with AM/PM cannot be read.
// The clock is asked only when a default or the century needs it.
//
// Parsing a format and writing or reading a value are linear in the format
// and the text. The class has no engine dependency.

#include "platform/data/DateTime.h"

#include <QDateTime>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

namespace r01::data {

/// A parsed date format model.
class OracleDateFormat {
 public:
  /// Parses format. Returns nothing, with why completing the sentence
  /// "date format '<fmt>' ...", when it holds an unsupported element or an
  /// unterminated quoted text.
  static std::optional<OracleDateFormat> parse(const QString& format, QString& why);

  /// The date-time written through the format (TO_CHAR).
  QString format(const QDateTime& dt) const;

  /// Whether the format can be read (TO_DATE): no field set twice, no HH24
  /// with AM/PM. On false, why completes the sentence "date format '<fmt>' ...".
  bool checkReadable(QString& why) const;

  /// Reads input through the format, which must pass checkReadable. now is
  /// the local clock, asked at most once and only for a missing year or
  /// month or a two-digit year. Returns nothing, with why saying what does
  /// not match or which field is out of range, when the text is not a date
  /// of this format.
  std::optional<TDateTime> read(const QString& input, const std::function<QDateTime()>& now, QString& why) const;

 private:
  enum class Element { Year4, Year2, Month, Day, Hour24, Hour12, Minute, Second, Meridian, Separator, Quoted };

  struct Token {
    Element element;
    QString text;  // as written in the format; the text itself for Quoted
  };

  // The fields a format sets; Year4 and Year2 both set the year, Hour24 and
  // Hour12 the hour.
  enum Field { FYear, FMonth, FDay, FHour, FMinute, FSecond, FMeridian, FieldCount };

  static Field fieldOf(Element e);

  std::vector<Token> tokens_;
};

}  // namespace r01::data
