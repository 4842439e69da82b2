#pragma once
// A field of the current row as one line of text. A numeric field's text
// is a number: it shrinks to fit its box instead of being cut (see TppText).

#include "platform/report/TppText.h"

namespace r01::report {

class TppDBPipeline;

/// A data text: prints a field of its pipeline's current row.
class TppDBText : public TppText {
 public:
  /// An item named name of band (the band owns it).
  using TppText::TppText;
  /// The class name, for messages.
  QString TypeName() const override { return QStringLiteral("TppDBText"); }

  TppDBPipeline* DataPipeline = nullptr;  ///< nullptr: the report's main pipeline
  QString DataField;                      ///< the field printed
  QString DisplayFormat;                  ///< number or date format (see Formatter); empty: default form

  /// The field's value as text.
  QString Text(const LayoutContext& ctx) const override;
  /// True when the field is numeric: its text is never cut.
  bool IsNumber() const override;
};

}  // namespace r01::report
