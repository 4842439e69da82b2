#pragma once
// The look of a drop-down list that keeps the room for its text the
// module's windows were laid out for. The application's style gives a
// closed list a drop-down button wider than its arrow needs, so a list
// sized for its longest item clips that item. This proxy of the
// application's style changes two rectangles of a list that takes no
// typing, and nothing else:
//   - the drop-down button (SC_ComboBoxArrow) is as wide as the style's
//     scroll bars (PM_ScrollBarExtent), never wider than the style's own;
//   - the text field (SC_ComboBoxEditField) keeps the style's inset from
//     the frame and reaches the button, never narrower than the style's own.
// Painting, sizes, the font and the open list stay the style's; the style
// draws its arrow centred in the narrower button. Left-to-right lists only
// (the module's windows are Portuguese); a right-to-left one keeps the
// style's rectangles. Set on a control with SetOn, which makes the control
// own its style. Costs one extra call of the base style per field asked for.

#include <QProxyStyle>

class QComboBox;

namespace r01::ui {

/// A proxy of the application's style with a narrower drop-down button and
/// a wider text field for drop-down lists.
class CompactComboStyle : public QProxyStyle {
 public:
  /// A proxy of the application's style.
  CompactComboStyle();

  /// Gives combo a CompactComboStyle of its own (owned by combo).
  static void SetOn(QComboBox* combo);

  /// The base style's rectangles, with the drop-down button and the text
  /// field of a list without typing as the overview says.
  QRect subControlRect(ComplexControl control, const QStyleOptionComplex* option, SubControl subControl,
                       const QWidget* widget) const override;
};

}  // namespace r01::ui
