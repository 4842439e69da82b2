#pragma once
// A memo whose text is a field of the current row.

#include "platform/report/TppMemo_p.h"

namespace r01::report {

class TppDBPipeline;

/// A data memo: a field of its pipeline's current row, wrapped and stretching.
class TppDBMemo : public TppMemo {
 public:
  /// An item named name of band (the band owns it).
  using TppMemo::TppMemo;
  /// The class name, for messages.
  QString TypeName() const override { return QStringLiteral("TppDBMemo"); }

  TppDBPipeline* DataPipeline = nullptr;  ///< nullptr: the report's main pipeline
  QString DataField;                      ///< the field printed

  /// The field's value as text (date-times in the report's default form).
  QString Text(const LayoutContext& ctx) const override;
};

}  // namespace r01::report
