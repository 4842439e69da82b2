#pragma once
// Value types shared by the report's components, its engine and its
// devices. Lengths are millimetres, measured from the top-left corner;
// font sizes and line weights are points (1/72 inch).

#include <QString>

namespace r01::report {

/// Millimetres in one point.
inline constexpr double kMmPerPoint = 25.4 / 72.0;

/// Horizontal alignment of a text inside its box.
enum class TextAlign { Left, Center, Right };

/// Where a memo may break its lines.
enum class WrapMode {
  Words,     ///< between words only; a word wider than the box stays whole and is cut
  Anywhere,  ///< wherever the line is full, inside words too
};

/// A font as a layout names it. "Arial" is served by any font with its
/// metrics (Liberation Sans on Debian).
struct FontStyle {
  QString family = QStringLiteral("Arial");  ///< family name
  double size = 10;                          ///< points
  bool bold = false;                         ///< bold weight
  bool italic = false;                       ///< italic style
  bool underline = false;                    ///< underlined
  /// Same family (exactly as written), size and style.
  friend bool operator==(const FontStyle&, const FontStyle&) = default;
  /// The same as ==, quicker when both share one family string (copies of
  /// an item's font do): fonts are compared for every text laid out.
  bool SameAs(const FontStyle& o) const {
    return size == o.size && bold == o.bold && italic == o.italic && underline == o.underline &&
           (family.constData() == o.family.constData() ? family.size() == o.family.size() : family == o.family);
  }
};

/// Where a report's pages go when it is printed.
enum class DeviceType {
  Screen,   ///< pages are generated for the viewer, which paints them
  Printer,  ///< a printer, through the report's printer road (the print dialog or the default printer)
  Pdf,      ///< a PDF file (OutputFileName)
  Png,      ///< one PNG file per page (OutputFileName)
};

/// What a report produces when its main pipeline has no rows.
enum class NoDataBehavior {
  BlankPage,  ///< one page with nothing on it
  NoPages,    ///< no page at all
};

/// Page orientation.
enum class Orientation { Portrait, Landscape };

/// Paper, orientation and margins of a report.
struct PageSetup {
  QString paperName = QStringLiteral("A4");         ///< for messages and printers
  double paperWidth = 210;                          ///< mm, the paper held upright
  double paperHeight = 297;                         ///< mm, the paper held upright
  Orientation orientation = Orientation::Portrait;  ///< how the paper is turned
  double marginLeft = 6.35;                         ///< mm
  double marginTop = 6.35;                          ///< mm
  double marginRight = 6.35;                        ///< mm
  double marginBottom = 6.35;                       ///< mm

  /// Width of the page as printed (after orientation).
  double PageWidth() const { return orientation == Orientation::Portrait ? paperWidth : paperHeight; }
  /// Height of the page as printed (after orientation).
  double PageHeight() const { return orientation == Orientation::Portrait ? paperHeight : paperWidth; }
  /// Width between the left and right margins.
  double PrintableWidth() const { return PageWidth() - marginLeft - marginRight; }
  /// Height between the top and bottom margins.
  double PrintableHeight() const { return PageHeight() - marginTop - marginBottom; }
};

/// How numbers and dates are written when an item has no display format
/// of its own, and what the separators in display formats stand for.
struct ReportFormats {
  QChar decimalSeparator = u'.';                           ///< stands for '.' in number formats
  QChar thousandSeparator = u',';                          ///< stands for ',' in number formats
  QChar dateSeparator = u'/';                              ///< stands for '/' in date formats
  QChar timeSeparator = u':';                              ///< stands for ':' in date formats
  QString shortDateFormat = QStringLiteral("dd/mm/yyyy");  ///< a date-time without time of day
  QString longTimeFormat = QStringLiteral("hh:nn:ss");     ///< appended for a date-time with a time of day
};

/// The progress messages a generation reports (TppReport::ReportStatus). The
/// engine's own are English; whoever shows them to a person gives its own.
struct StatusTexts {
  QString generating = QStringLiteral("Generating %1");              ///< %1: the document name
  QString generatingPage = QStringLiteral("Generating page %1");     ///< %1: the page begun
  QString generated = QStringLiteral("%1 page(s) generated");        ///< %1: the pages made
  QString noData = QStringLiteral("No data: %1 page(s)");            ///< %1: the pages made (0 or a blank one)
  QString cancelled = QStringLiteral("Cancelled after %1 page(s)");  ///< %1: the pages made
  QString failed = QStringLiteral("Generation failed");              ///< an error ended the generation
};

}  // namespace r01::report
