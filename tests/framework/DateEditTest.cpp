// TDateEdit under real keys, clicks and the wheel: the date changes only
// through the keyboard and the calendar, eight digits typed after a click,
// Home or Ctrl+A replace the date (an impossible one is refused with a
// beep), Tab leaves the field in one press, and the calendar names months in
// Portuguese and starts its weeks on Sunday on any machine.

#include "framework/DateEdit.h"

#include "platform/ui/Beep.h"
#include "platform/ui/SeamOverride.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <functional>
#include <string>

using r01::framework::TDateEdit;
namespace ui = r01::ui;

namespace {

std::string iso(const QDate& d) { return d.toString(Qt::ISODate).toStdString(); }
std::string shown(const QDate& d) { return d.toString(QStringLiteral("dd/MM/yyyy")).toStdString(); }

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

  // Where the caret stands before character index of the text (-1: well
  // after the text), in the field's coordinates.
  QPoint charAt(int index) const {
    auto* edit = date->findChild<QLineEdit*>();
    const int y = edit->height() / 2;
    if (index < 0) return edit->mapTo(date, QPoint(edit->width() - 8, y));
    for (int x = 0; x < edit->width(); ++x)
      if (edit->cursorPositionAt(QPoint(x, y)) == index) return edit->mapTo(date, QPoint(x, y));
    ADD_FAILURE() << "no place for index " << index;
    return {};
  }

  // Types text key by key into the focused control.
  static void type(const char* text) {
    for (const char* c = text; *c; ++c) QTest::keyClick(QApplication::focusWidget(), *c);
  }

  const QDate kDate{2024, 3, 15};
  int beeps = 0;
  ui::SeamOverride<ui::Beep> beepSeam{[this] { ++beeps; }};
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

// The operator clicks into the field (or presses Home or Ctrl+A) and types
// the eight digits of a date; the separators are the field's own. A date
// that cannot be is refused with a beep and the field keeps its date.
TEST_F(DateEditTest, TypingTheEightDigitsSetsTheDate) {
  struct Case {
    const char* name;
    std::function<void(TDateEdit*)> start;  // how the caret gets into the field
    const char* typed;
    QDate expected;
    bool beeped;
  };
  auto clickText = [this](int index) {
    return [this, index](TDateEdit*) {
      next->setFocus();
      clickAt(charAt(index));
    };
  };
  auto focusThen = [](Qt::Key k, Qt::KeyboardModifiers mods) {
    return [k, mods](TDateEdit* d) {
      d->setFocus(Qt::TabFocusReason);
      d->setCurrentSection(QDateTimeEdit::YearSection);
      QTest::keyClick(QApplication::focusWidget(), k, mods);
    };
  };
  const Case cases[] = {
      {"click on the day", clickText(1), "15122026", {2026, 12, 15}, false},
      {"click on the month", clickText(4), "15122026", {2026, 12, 15}, false},
      {"click on the year", clickText(8), "15122026", {2026, 12, 15}, false},
      {"click after the text", clickText(-1), "15122026", {2026, 12, 15}, false},
      {"Home", focusThen(Qt::Key_Home, Qt::NoModifier), "15122026", {2026, 12, 15}, false},
      {"Ctrl+A", focusThen(Qt::Key_A, Qt::ControlModifier), "15122026", {2026, 12, 15}, false},
      {"Backspace steps back over the mask",
       focusThen(Qt::Key_Home, Qt::NoModifier),
       "3\b15122026",
       {2026, 12, 15},
       false},
      {"separators typed too", focusThen(Qt::Key_Home, Qt::NoModifier), "01/02/2025", {2025, 2, 1}, false},
      {"a leap day", clickText(1), "29022028", {2028, 2, 29}, false},
      {"impossible day", clickText(1), "31022026", kDate, true},
      {"impossible month", focusThen(Qt::Key_A, Qt::ControlModifier), "15132026", kDate, true},
      {"no leap day", focusThen(Qt::Key_Home, Qt::NoModifier), "29022026", kDate, true},
  };
  for (const Case& c : cases) {
    date->setDate(kDate);
    beeps = 0;
    c.start(date);
    ASSERT_TRUE(date->hasFocus()) << c.name;
    type(c.typed);
    EXPECT_EQ(iso(date->date()), iso(c.expected)) << c.name;
    EXPECT_EQ(beeps > 0, c.beeped) << c.name;
    // What the field shows is the date it holds, also after leaving it.
    EXPECT_EQ(date->text().toStdString(), shown(c.expected)) << c.name;
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_TRUE(next->hasFocus()) << c.name;
    EXPECT_EQ(iso(date->date()), iso(c.expected)) << c.name;
    EXPECT_EQ(date->text().toStdString(), shown(c.expected)) << c.name;
  }
}

// A part typed alone (double click on the month) is taken when the field is
// left; an impossible result is refused there with a beep.
TEST_F(DateEditTest, APartTypedAloneIsTakenOnLeavingOrRefused) {
  struct Case {
    const char* typed;
    QDate expected;
    bool beeped;
  };
  const Case cases[] = {{"07", {2024, 7, 15}, false}, {"13", kDate, true}};
  for (const Case& c : cases) {
    date->setDate(kDate);
    beeps = 0;
    next->setFocus();
    const QPoint month = charAt(4);
    clickAt(month);
    QWidget* target = date->childAt(month);
    ASSERT_NE(target, nullptr);
    QTest::mouseDClick(target, Qt::LeftButton, Qt::NoModifier, target->mapFrom(date, month));
    type(c.typed);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(iso(date->date()), iso(c.expected)) << c.typed;
    EXPECT_EQ(beeps > 0, c.beeped) << c.typed;
    EXPECT_EQ(date->text().toStdString(), shown(c.expected)) << c.typed;
  }
}

// Brazilian calendars start the week on Sunday, whatever the machine says.
TEST(DateEditCalendar, WeekStartsOnSundayWhateverTheLocale) {
  const QLocale before;
  for (const QLocale& machine :
       {QLocale::c(), QLocale(QLocale::German, QLocale::Germany), QLocale(QLocale::Portuguese, QLocale::Brazil)}) {
    QLocale::setDefault(machine);
    TDateEdit date;
    EXPECT_EQ(date.calendarWidget()->firstDayOfWeek(), Qt::Sunday) << machine.name().toStdString();
    date.setLocale(machine);  // a locale set later keeps the week too
    EXPECT_EQ(date.calendarWidget()->firstDayOfWeek(), Qt::Sunday) << machine.name().toStdString();
  }
  QLocale::setDefault(before);
}

}  // namespace
