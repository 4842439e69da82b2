#pragma once
// A fixed text, printed whole even when it is wider than its box.

#include "platform/report/TppText.h"

namespace r01::report {

/// A label: prints its caption.
class TppLabel : public TppText {
 public:
  /// An item named name of band (the band owns it).
  using TppText::TppText;
  /// The class name, for messages.
  QString TypeName() const override { return QStringLiteral("TppLabel"); }

  QString Caption;  ///< the text printed

  /// The caption.
  QString Text(const LayoutContext& ctx) const override;
  /// False: a caption is never cut.
  bool CutsToBox() const override { return false; }
};

}  // namespace r01::report
