#pragma once
// A running total over the rows of its report. The engine adds each row of
// the report's main pipeline before the row's detail band prints, and resets
// the total after the footer of ResetGroup prints (never, for a total over
// the whole report). The text shows the total as it stands when its band is
// laid out.

#include "platform/report/TppText.h"

namespace r01::report {

class TppDBPipeline;
class TppGroup;

/// What a calc computes.
enum class CalcType {
  Sum,    ///< sum of the field (null counts as 0)
  Count,  ///< number of rows whose field is not null
};

/// A sum (or count) of a field.
class TppDBCalc : public TppText {
 public:
  /// An item named name of band (the band owns it).
  using TppText::TppText;
  /// The class name, for messages.
  QString TypeName() const override { return QStringLiteral("TppDBCalc"); }

  TppDBPipeline* DataPipeline = nullptr;  ///< nullptr: the report's main pipeline
  QString DataField;                      ///< the field added up
  CalcType Calc = CalcType::Sum;          ///< sum or count
  TppGroup* ResetGroup = nullptr;         ///< restart after each block of this group; nullptr: whole report
  QString DisplayFormat;                  ///< number format (see Formatter)

  /// The current total.
  double Total() const { return total_; }
  /// Sets the total (the engine restores it when it rolls a block back).
  void SetTotal(double v) { total_ = v; }
  /// Adds the current row of the pipeline; throws ReportError naming the
  /// item when the field's value is not a number.
  void Accumulate();
  /// The total in DisplayFormat.
  QString Text(const LayoutContext& ctx) const override;
  /// A total is a number: it shrinks to fit its box instead of being cut.
  bool IsNumber() const override { return true; }

 private:
  double total_ = 0;
};

}  // namespace r01::report
