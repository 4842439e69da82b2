// The compact drop-down style against the application's own: only a closed
// left-to-right list without typing gets the narrower button and the wider
// text field; everything else keeps the style's rectangles.

#include "platform/ui/CompactComboStyle.h"

#include <QApplication>
#include <QComboBox>
#include <QPointer>
#include <QStyle>
#include <QStyleOptionComboBox>

#include <gtest/gtest.h>

#include <algorithm>

using r01::ui::CompactComboStyle;

namespace {

TEST(CompactComboStyle, NarrowsTheButtonOfListsWithoutTypingOnly) {
  struct Case {
    const char* name;
    bool editable;
    Qt::LayoutDirection direction;
    bool compact;  // the button and the field differ from the style's
  };
  const Case cases[] = {
      {"list, left to right", false, Qt::LeftToRight, true},
      {"typed, left to right", true, Qt::LeftToRight, false},
      {"list, right to left", false, Qt::RightToLeft, false},
  };
  QComboBox combo;
  combo.addItem(QStringLiteral("Largura da Página"));
  combo.resize(124, 21);
  // SetOn comes before the style is read back: combo.style() must then return an object other than
  // the application's, or each comparison below would measure one style against itself.
  CompactComboStyle::SetOn(&combo);
  QStyle* base = QApplication::style();
  QStyle* compact = combo.style();
  ASSERT_NE(compact, base);
  const int scrollBar = base->pixelMetric(QStyle::PM_ScrollBarExtent);
  for (const Case& c : cases) {
    // Both styles get the same option, filled from the 124 by 21 list and then overridden for the
    // case. The widget itself stays a left-to-right list without typing, so a typed or
    // right-to-left case is told apart by the option alone.
    QStyleOptionComboBox option;
    option.initFrom(&combo);
    option.editable = c.editable;
    option.direction = c.direction;
    option.subControls = QStyle::SC_All;
    auto rects = [&](QStyle* style, QStyle::SubControl sub) {
      return style->subControlRect(QStyle::CC_ComboBox, &option, sub, &combo);
    };
    const QRect arrow = rects(compact, QStyle::SC_ComboBoxArrow);
    const QRect field = rects(compact, QStyle::SC_ComboBoxEditField);
    const QRect baseArrow = rects(base, QStyle::SC_ComboBoxArrow);
    const QRect baseField = rects(base, QStyle::SC_ComboBoxEditField);
    EXPECT_EQ(rects(compact, QStyle::SC_ComboBoxFrame), rects(base, QStyle::SC_ComboBoxFrame)) << c.name;
    if (c.compact) {
      // The scroll bar's extent is an upper limit, not a fixed width: with an extent of 14, a
      // button of 20 shrinks to 14 and one of 12 stays 12.
      EXPECT_EQ(arrow.width(), std::min(scrollBar, baseArrow.width())) << c.name;
      EXPECT_EQ(arrow.right(), baseArrow.right()) << c.name;
      EXPECT_EQ(field.left(), baseField.left()) << c.name;
      // QRect::right() is left + width - 1, so this equation means that the field and the button
      // touch with neither gap nor overlap.
      EXPECT_EQ(field.right(), arrow.left() - 1) << c.name;
      EXPECT_GT(field.width(), baseField.width()) << c.name;
    } else {
      EXPECT_EQ(arrow, baseArrow) << c.name;
      EXPECT_EQ(field, baseField) << c.name;
    }
  }
}

TEST(CompactComboStyle, IsOwnedByItsList) {
  // A QPointer turns null when its object is destroyed, so it can be tested after the list has
  // gone out of scope.
  QPointer<QStyle> style;
  {
    QComboBox combo;
    CompactComboStyle::SetOn(&combo);
    style = combo.style();
    ASSERT_TRUE(style);
  }
  EXPECT_FALSE(style) << "the list's style goes with the list";
}

}  // namespace
