// TDateEdit under real keys, clicks and the wheel: the date changes only
// through the keyboard and the calendar, Tab leaves the field in one press,
// and the calendar names months in Portuguese on any machine.

#include "framework/DateEdit.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <gtest/gtest.h>

using r01::framework::TDateEdit;

namespace {

class DateEditTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto* layout = new QVBoxLayout(&window);
    date = new TDateEdit(&window);
    next = new QLineEdit(&window);
    layout->addWidget(date);
    layout->addWidget(next);
    date->setDate(kDate);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  }

  // A left click where the user's pointer would land: on the child under
  // the point (the text) or on the field's own frame.
  void clickAt(QPoint p) {
    QWidget* target = date->childAt(p) ? date->childAt(p) : date;
    QTest::mouseClick(target, Qt::LeftButton, Qt::NoModifier, target->mapFrom(date, p));
  }

  const QDate kDate{2024, 3, 15};
  QWidget window;
  TDateEdit* date = nullptr;
  QLineEdit* next = nullptr;
};

TEST_F(DateEditTest, TabAndShiftTabLeaveFromEverySection) {
  for (QDateTimeEdit::Section section :
       {QDateTimeEdit::DaySection, QDateTimeEdit::MonthSection, QDateTimeEdit::YearSection}) {
    for (Qt::KeyboardModifiers mods :
         {Qt::KeyboardModifiers(Qt::NoModifier), Qt::KeyboardModifiers(Qt::ShiftModifier)}) {
      date->setFocus(Qt::TabFocusReason);
      date->setCurrentSection(section);
      ASSERT_TRUE(date->hasFocus());
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, mods);
      EXPECT_TRUE(next->hasFocus()) << int(section) << " shift " << (mods != Qt::NoModifier);
    }
  }
  EXPECT_EQ(date->date(), kDate);
}

TEST_F(DateEditTest, OnlyTheKeyboardAndTheCalendarChangeTheDate) {
  const int x = 20;
  for (int y : {0, 1, 2, date->height() / 2, date->height() - 3, date->height() - 2, date->height() - 1}) {
    clickAt({x, y});
    EXPECT_EQ(date->date(), kDate) << "click at y " << y << " of " << date->height();
  }
  for (int delta : {120, -120}) {
    const QPointF at(x, date->height() / 2);
    QWheelEvent wheel(at, date->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(date, &wheel);
    EXPECT_EQ(date->date(), kDate) << "wheel " << delta;
  }

  date->setFocus();
  date->setCurrentSection(QDateTimeEdit::DaySection);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up);
  EXPECT_EQ(date->date(), kDate.addDays(1));

  clickAt({date->width() - 6, date->height() / 2});  // the drop-down arrow
  QCalendarWidget* calendar = date->calendarWidget();
  ASSERT_TRUE(QTest::qWaitFor([&] { return calendar->isVisible(); }, 2000));
  auto* month = calendar->findChild<QToolButton*>(QStringLiteral("qt_calendar_monthbutton"));
  ASSERT_NE(month, nullptr);
  EXPECT_EQ(month->text(), QString::fromUtf8("março"));
  QWidget* days = QApplication::focusWidget();  // the calendar's day table
  ASSERT_TRUE(days && calendar->isAncestorOf(days));
  QTest::keyClick(days, Qt::Key_Right);  // a day on in the calendar
  QTest::keyClick(days, Qt::Key_Return);
  EXPECT_EQ(date->date(), kDate.addDays(2));
}

}  // namespace
