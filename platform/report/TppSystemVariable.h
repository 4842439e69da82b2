#pragma once
// Facts of the print run: the date and time generation started and the
// page number. Its text is settled when its band lands on a page.

#include "platform/report/TppText.h"

namespace r01::report {

/// The fact a system variable prints.
enum class SystemVariableType {
  PrintDateTime,  ///< date and time of printing
  PrintDate,      ///< date of printing
  PrintTime,      ///< time of printing
  PageNumber,     ///< the page number, from 1
};

/// A system variable.
class TppSystemVariable : public TppText {
 public:
  /// An item named name of band (the band owns it).
  using TppText::TppText;
  /// The class name, for messages.
  QString TypeName() const override { return QStringLiteral("TppSystemVariable"); }

  SystemVariableType VarType = SystemVariableType::PrintDateTime;  ///< what is printed
  QString DisplayFormat;  ///< date or number format (see Formatter); empty: the report's defaults

  /// The fact, formatted.
  QString Text(const LayoutContext& ctx) const override;
  /// Always true: the page is known only when the band is placed.
  bool Late() const override { return true; }
};

}  // namespace r01::report
