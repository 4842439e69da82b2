// The preview window under real keys: a six-page report (square 100 mm
// pages, four 20 mm rows a page) shown modally, driven from inside its
// modal loop, then closed.

#include "framework/Preview7.h"
#include "framework/PrintForm7.h"

#include "tests/platform/report/ReportTestSupport.h"

#include "framework/NumEdit_p.h"
#include "platform/preview/ReportPrinting.h"
#include "platform/preview/TppViewer.h"
#include "platform/report/PageCache.h"
#include "platform/ui/Beep.h"
#include "platform/ui/ErrorDisplay.h"
#include "platform/ui/MenuItem.h"
#include "platform/ui/SeamOverride.h"
#include "platform/ui/SpeedButton.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <stdexcept>
#include <vector>

using r01::framework::CF_Preview7;
using r01::framework::TCF_Preview7;
using r01::framework::TCF_Print_Form7;
using namespace r01::preview;
using namespace r01::report;
using namespace r01::report::test;
namespace ui = r01::ui;

namespace {

// Twenty-four rows, four a page: six pages. Counts its generations; fails
// one on page 3 when told; calls onRow before each row prints.
struct SixPages : NumberedRows {
  SixPages() : NumberedRows(24) {
    report.BeforePrint = "reportBeforePrint";
    report.BindHandler("reportBeforePrint", [this](TppComponent&) {
      ++generations;
      rows = 0;
    });
    report.Band(BandKind::Detail)->BeforePrint = "detailBeforePrint";
    report.BindHandler("detailBeforePrint", [this](TppComponent&) {
      if (onRow) onRow();
      if (++rows == 10 && failNext) {
        failNext = false;
        throw std::runtime_error("the rows could not be read");
      }
    });
  }
  int generations = 0;
  int rows = 0;
  bool failNext = false;
  std::function<void()> onRow;
};

// Shows the preview of report modally and runs body inside its modal loop
// once the window is active; closes the window afterwards if body did not.
void runPreview(TCF_Preview7& preview, TppReport& report, const std::function<void()>& body) {
  QTimer::singleShot(0, &preview, [&] {
    preview.activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(&preview));
    body();
    if (preview.isVisible()) preview.close();
  });
  preview.Execute(report);
}

QScrollBar* vertical(TCF_Preview7& p) { return p.ppViewer1()->ScrollBox()->verticalScrollBar(); }

void key(TCF_Preview7& p, Qt::Key k, Qt::KeyboardModifiers mods = Qt::NoModifier) {
  QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : &p;
  QTest::keyClick(target, k, mods);
}

// Six pages three times as tall as wide (100 by 300 mm, fourteen 20 mm rows
// a page): at page width each is several notches of the wheel taller than
// the view.
struct TallPages : NumberedRows {
  TallPages() : NumberedRows(84) { report.PageSettings.paperHeight = 300; }
};

// One turn of the mouse wheel, delivered as the mouse's own (spontaneous,
// so that it travels up from the widget under the mouse, as QTest delivers
// its clicks): over the middle of the page in view, or over the middle of
// the vertical scroll bar. delta in eighths of a degree, 120 a notch;
// positive towards the top.
void wheel(TCF_Preview7& p, int delta, bool overScrollBar = false) {
  QScrollArea* box = p.ppViewer1()->ScrollBox();
  QWidget* target = overScrollBar ? static_cast<QWidget*>(box->verticalScrollBar()) : box->widget();
  const QPoint at =
      overScrollBar ? target->rect().center() : target->mapFrom(box->viewport(), box->viewport()->rect().center());
  QWheelEvent event(at, target->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                    Qt::NoScrollPhase, false);
  QSpontaneKeyEvent::setSpontaneous(&event);
  qApp->notify(target, &event);
}

class Preview7Test : public ::testing::Test {
 protected:
  SixPages fixture;
  TCF_Preview7 preview;
  std::vector<QString> errors;
  ui::SeamOverride<ui::ErrorDisplay> errorSeam{[this](const QString& m) { errors.push_back(m); }};
  int beeps = 0;
  ui::SeamOverride<ui::Beep> beepSeam{[this] { ++beeps; }};
};

TEST_F(Preview7Test, OpensOnTheFirstPageAtPageWidthWithThePagesGenerated) {
  runPreview(preview, fixture.report, [&] {
    EXPECT_TRUE(preview.isMaximized());
    EXPECT_TRUE(preview.Executed());
    EXPECT_EQ(fixture.generations, 1);
    EXPECT_EQ(preview.ppViewer1()->PageCount(), 6);
    EXPECT_EQ(preview.ppViewer1()->AbsolutePageNo(), 1);
    EXPECT_EQ(QApplication::focusWidget(), preview.NumEdit1());
    EXPECT_EQ(preview.NumEdit1()->text(), "1");
    EXPECT_EQ(preview.AdrockComboBox1()->currentText(), QString::fromUtf8("Largura da Página"));
    EXPECT_EQ(preview.ppViewer1()->Zoom(), ZoomSetting::PageWidth);
    EXPECT_EQ(preview.L_Status()->text(), QString::fromUtf8("6 página(s) gerada(s)"));
  });
  EXPECT_FALSE(preview.isVisible());
  EXPECT_TRUE(errors.empty());
}

TEST_F(Preview7Test, PageAndZoomGroupsKeepTheirPlacesAndSizes) {
  struct Case {
    const char* name;
    QRect geometry;  // within its parent
  };
  const Case cases[] = {
      {"Panel2", {0, 0, 155, 49}},           {"NumEdit1", {61, 19, 34, 24}}, {"Panel3", {158, 0, 138, 49}},
      {"AdrockComboBox1", {7, 21, 124, 21}}, {"Label3", {51, 3, 120, 13}},
  };
  for (const Case& c : cases) {
    auto* control = preview.findChild<QWidget*>(QString::fromLatin1(c.name));
    ASSERT_NE(control, nullptr) << c.name;
    EXPECT_EQ(control->geometry(), c.geometry) << c.name;
  }
}

// The zoom list keeps its width, and each of its texts, the longest
// ("Largura da Página") included, fits whole in the room the list's style
// gives the text of the closed list: the field left of the drop-down
// button, less the pixel the label keeps from each side of it.
TEST_F(Preview7Test, ZoomListShowsEachTextWholeAtItsWidth) {
  runPreview(preview, fixture.report, [&] {
    QComboBox* zoom = preview.AdrockComboBox1();
    EXPECT_EQ(zoom->width(), 124);
    QStyleOptionComboBox option;  // as the list paints itself closed
    option.initFrom(zoom);
    option.editable = zoom->isEditable();
    option.frame = zoom->hasFrame();
    option.subControls = QStyle::SC_All;
    const QRect field = zoom->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, zoom);
    const QRect arrow = zoom->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxArrow, zoom);
    EXPECT_LE(field.right(), arrow.left()) << "the text stays clear of the drop-down button";
    EXPECT_GE(field.left(), 0);
    ASSERT_EQ(zoom->count(), 9);
    for (int i = 0; i < zoom->count(); ++i) {
      const QString text = zoom->itemText(i);
      EXPECT_LE(zoom->fontMetrics().horizontalAdvance(text) + 2, field.width()) << text.toStdString();
    }
    EXPECT_EQ(zoom->font(), preview.font()) << "the window's own font";
  });
}

TEST_F(Preview7Test, StatusLineSpeaksPortugueseWhileGeneratingAndAfter) {
  QStringList whileGenerating;
  fixture.onRow = [&] { whileGenerating << preview.L_Status()->text(); };
  runPreview(preview, fixture.report, [] {});
  EXPECT_TRUE(whileGenerating.contains(QString::fromUtf8("Gerando página 1")));
  EXPECT_TRUE(whileGenerating.contains(QString::fromUtf8("Gerando página 6")));

  NumberedRows noRows(0);
  TCF_Preview7 empty;
  runPreview(empty, noRows.report,
             [&] { EXPECT_EQ(empty.L_Status()->text(), QString::fromUtf8("Sem dados: 1 página(s)")); });
  EXPECT_TRUE(errors.empty());
}

TEST_F(Preview7Test, PageFieldGoesToTheTypedPageOnEnterAndOnTab) {
  runPreview(preview, fixture.report, [&] {
    QTest::keyClicks(preview.NumEdit1(), "3");
    key(preview, Qt::Key_Return);
    EXPECT_EQ(preview.ppViewer1()->AbsolutePageNo(), 3);
    EXPECT_EQ(QApplication::focusWidget(), preview.NumEdit1());
    EXPECT_EQ(preview.NumEdit1()->text(), "3");
    EXPECT_EQ(preview.NumEdit1()->selectedText(), "3");
    EXPECT_EQ(beeps, 1) << "the field itself refuses the Enter character";

    preview.NumEdit1()->selectAll();
    QTest::keyClicks(preview.NumEdit1(), "5");
    key(preview, Qt::Key_Tab);
    EXPECT_EQ(preview.ppViewer1()->AbsolutePageNo(), 5);
  });
  EXPECT_TRUE(errors.empty());
}

TEST_F(Preview7Test, PageFieldTakesPagesOfTwoAndThreeDigits) {
  NumberedRows fifteenPages(60);
  runPreview(preview, fifteenPages.report, [&] {
    ASSERT_EQ(preview.ppViewer1()->PageCount(), 15);
    key(preview, Qt::Key_G, Qt::ControlModifier);
    QTest::keyClicks(preview.NumEdit1(), "12");
    EXPECT_EQ(preview.NumEdit1()->text(), "12");
    key(preview, Qt::Key_Return);
    EXPECT_EQ(preview.ppViewer1()->AbsolutePageNo(), 12);

    // Three digits fit too; beyond the last page the last page shows and
    // the field follows it.
    preview.NumEdit1()->selectAll();
    QTest::keyClicks(preview.NumEdit1(), "444");
    EXPECT_EQ(preview.NumEdit1()->text(), "444");
    key(preview, Qt::Key_Return);
    EXPECT_EQ(preview.ppViewer1()->AbsolutePageNo(), 15);
    EXPECT_EQ(preview.NumEdit1()->text(), "15");
  });
  EXPECT_TRUE(errors.empty());
}

TEST_F(Preview7Test, PageNumberBeyondTheIntegerRangeIsAConversionError) {
  runPreview(preview, fixture.report, [&] {
    preview.NumEdit1()->SetValue(9999999999.0L);
    key(preview, Qt::Key_Return);
    EXPECT_EQ(preview.ppViewer1()->AbsolutePageNo(), 1);
  });
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0], "'9999999999' is not a valid integer value");
}

TEST_F(Preview7Test, PageUpAndDownCrossPageBoundaries) {
  runPreview(preview, fixture.report, [&] {
    QScrollBar* v = vertical(preview);
    ASSERT_GT(v->maximum(), 0) << "the page must be taller than the view at page width";
    // Page Down scrolls within the page until its bottom, then moves on.
    key(preview, Qt::Key_PageDown);
    EXPECT_EQ(v->value(), std::min(v->maximum(), 10 * v->singleStep()));
    v->setValue(v->maximum());
    key(preview, Qt::Key_PageDown);
    EXPECT_EQ(preview.ppViewer1()->AbsolutePageNo(), 2);
    EXPECT_EQ(v->value(), 0);
    EXPECT_EQ(preview.NumEdit1()->text(), "2");
    // At the top, Page Up shows the previous page from its bottom.
    key(preview, Qt::Key_PageUp);
    EXPECT_EQ(preview.ppViewer1()->AbsolutePageNo(), 1);
    EXPECT_EQ(v->value(), v->maximum());
    // On the first page, at the top: the bottom of that same page.
    v->setValue(0);
    key(preview, Qt::Key_PageUp);
    EXPECT_EQ(preview.ppViewer1()->AbsolutePageNo(), 1);
    EXPECT_EQ(v->value(), v->maximum());
    // On the last page, at the bottom: its top.
    key(preview, Qt::Key_End, Qt::ControlModifier);
    ASSERT_EQ(preview.ppViewer1()->AbsolutePageNo(), 6);
    v->setValue(v->maximum());
    key(preview, Qt::Key_PageDown);
    EXPECT_EQ(preview.ppViewer1()->AbsolutePageNo(), 6);
    EXPECT_EQ(v->value(), 0);
  });
}

TEST_F(Preview7Test, HomeAndEndMovePagesOnlyWithCtrlAlone) {
  struct Case {
    Qt::Key key;
    Qt::KeyboardModifiers mods;
    int page;       // page in view afterwards (starting on page 3)
    bool atBottom;  // scroll position afterwards: bottom, else top
  };
  const Case cases[] = {
      {Qt::Key_Home, Qt::ControlModifier, 1, false},
      {Qt::Key_End, Qt::ControlModifier, 6, false},
      {Qt::Key_Home, Qt::NoModifier, 3, false},
      {Qt::Key_End, Qt::NoModifier, 3, true},
      {Qt::Key_End, Qt::ControlModifier | Qt::ShiftModifier, 3, true},
      {Qt::Key_End, Qt::ControlModifier | Qt::AltModifier, 3, true},
      {Qt::Key_Home, Qt::ControlModifier | Qt::ShiftModifier, 3, false},
  };
  runPreview(preview, fixture.report, [&] {
    QScrollBar* v = vertical(preview);
    for (const Case& c : cases) {
      preview.ppViewer1()->GotoPage(3);
      v->setValue(v->maximum() / 2);
      key(preview, c.key, c.mods);
      EXPECT_EQ(preview.ppViewer1()->AbsolutePageNo(), c.page) << c.key << " " << int(c.mods);
      if (c.page == 3) {
        EXPECT_EQ(v->value(), c.atBottom ? v->maximum() : 0) << c.key << " " << int(c.mods);
      }
    }
  });
}

TEST_F(Preview7Test, ZoomChoicesApplyAndReturnTheFocusWithoutRegenerating) {
  runPreview(preview, fixture.report, [&] {
    QComboBox* zoom = preview.AdrockComboBox1();
    auto choose = [&](const char* text) {
      preview.Zoom1()->Action()->trigger();  // Ctrl+Z's item
      EXPECT_EQ(QApplication::focusWidget(), zoom);
      // The user picks the item with the arrow keys from its neighbour.
      const int index = zoom->findText(QString::fromUtf8(text));
      ASSERT_GE(index, 0) << text;
      zoom->setCurrentIndex(index > 0 ? index - 1 : 1);
      QTest::keyClick(zoom, index > 0 ? Qt::Key_Down : Qt::Key_Up);
      EXPECT_EQ(zoom->currentIndex(), index);
      EXPECT_EQ(QApplication::focusWidget(), preview.NumEdit1()) << text;
    };
    choose("Tamanho Normal");
    const double normal = preview.ppViewer1()->Scale();
    choose("150%");
    EXPECT_DOUBLE_EQ(preview.ppViewer1()->Scale(), 1.5);
    choose("100%");
    EXPECT_DOUBLE_EQ(preview.ppViewer1()->Scale(), normal);
    EXPECT_DOUBLE_EQ(normal, 1.0);
    choose("Página Inteira");
    const QSize page = preview.ppViewer1()->ScrollBox()->widget()->size();
    const QSize box = preview.ppViewer1()->ScrollBox()->viewport()->size();
    EXPECT_LE(page.height(), box.height() + 1);
    EXPECT_EQ(preview.ppViewer1()->Zoom(), ZoomSetting::WholePage);
    EXPECT_EQ(fixture.generations, 1);
  });
}

TEST_F(Preview7Test, FailedGenerationIsRetriedWhenThePageFieldIsEnteredAgain) {
  fixture.failNext = true;
  runPreview(preview, fixture.report, [&] {
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], "the rows could not be read");
    EXPECT_FALSE(preview.Executed());
    EXPECT_EQ(preview.ppViewer1()->PageCount(), 0);
    EXPECT_EQ(preview.L_Status()->text(), QString::fromUtf8("Falha ao gerar o relatório"));
    key(preview, Qt::Key_Z, Qt::ControlModifier);  // to the zoom list
    key(preview, Qt::Key_G, Qt::ControlModifier);  // back to the page field
    EXPECT_TRUE(preview.Executed());
    EXPECT_EQ(fixture.generations, 2);
    EXPECT_EQ(preview.ppViewer1()->PageCount(), 6);
    EXPECT_EQ(preview.NumEdit1()->text(), "1");
    EXPECT_EQ(preview.L_Status()->text(), QString::fromUtf8("6 página(s) gerada(s)"));
  });
}

TEST_F(Preview7Test, CtrlPPrintsAndEscClosesFromAnyControl) {
  int printed = -1;
  QString title;
  ui::SeamOverride<ReportPrinting> printing([&](const PageCache& pages, const QString& t, QWidget*) {
    printed = pages.PageCount();
    title = t;
    return true;
  });
  fixture.report.DocumentName = "Six pages";
  runPreview(preview, fixture.report, [&] {
    key(preview, Qt::Key_P, Qt::ControlModifier);
    EXPECT_EQ(printed, 6);
    EXPECT_EQ(title, "Six pages");
    key(preview, Qt::Key_Z, Qt::ControlModifier);
    ASSERT_EQ(QApplication::focusWidget(), preview.AdrockComboBox1());
    key(preview, Qt::Key_Escape);
    EXPECT_FALSE(preview.isVisible());
  });
  EXPECT_EQ(fixture.generations, 1);
}

// Esc while the zoom list is open closes the list only: the preview stays
// with its page and zoom; a second Esc, with the list closed, closes it.
TEST_F(Preview7Test, EscClosesTheOpenZoomListFirstAndThenTheWindow) {
  runPreview(preview, fixture.report, [&] {
    QComboBox* zoom = preview.AdrockComboBox1();
    preview.ppViewer1()->GotoPage(3);
    key(preview, Qt::Key_Z, Qt::ControlModifier);
    ASSERT_EQ(QApplication::focusWidget(), zoom);
    key(preview, Qt::Key_F4);  // opens the list
    QWidget* list = zoom->view()->window();
    ASSERT_TRUE(QTest::qWaitFor([&] { return list->isVisible(); }, 2000));
    key(preview, Qt::Key_Escape);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !list->isVisible(); }, 2000));
    EXPECT_TRUE(preview.isVisible());
    EXPECT_EQ(preview.ppViewer1()->AbsolutePageNo(), 3);
    EXPECT_EQ(zoom->currentIndex(), 0);
    EXPECT_EQ(preview.ppViewer1()->Zoom(), ZoomSetting::PageWidth);
    key(preview, Qt::Key_Escape);
    EXPECT_FALSE(preview.isVisible());
  });
  EXPECT_EQ(fixture.generations, 1);
}

// A click on the page, or on the margin around it, leaves the keys with the
// page field: Page Down at the bottom turns the page, Ctrl+Home goes to the
// first. A click on a scroll bar does not take the focus either.
TEST_F(Preview7Test, ClickOnThePageKeepsThePageFieldKeys) {
  struct Case {
    const char* name;
    bool fromZoomList;  // the focus was in the zoom list before the click
    std::function<QWidget*(TppViewer*)> target;
    std::function<QPoint(QWidget*)> at;
  };
  auto centre = [](QWidget* w) { return w->rect().center(); };
  auto corner = [](QWidget*) { return QPoint(5, 5); };
  auto canvas = [](TppViewer* v) { return v->ScrollBox()->widget(); };
  auto margin = [](TppViewer* v) { return v->ScrollBox()->viewport(); };
  auto scrollBar = [](TppViewer* v) -> QWidget* { return v->ScrollBox()->verticalScrollBar(); };
  const Case cases[] = {
      {"page", false, canvas, centre},
      {"page after the zoom list", true, canvas, centre},
      {"margin", false, margin, corner},
      {"scroll bar", false, scrollBar, centre},
  };
  runPreview(preview, fixture.report, [&] {
    QScrollBar* v = vertical(preview);
    for (const Case& c : cases) {
      preview.ppViewer1()->GotoPage(2);
      if (c.fromZoomList) key(preview, Qt::Key_Z, Qt::ControlModifier);
      QWidget* target = c.target(preview.ppViewer1());
      QTest::mouseClick(target, Qt::LeftButton, Qt::NoModifier, c.at(target));
      EXPECT_EQ(QApplication::focusWidget(), preview.NumEdit1()) << c.name;
      v->setValue(v->maximum());
      key(preview, Qt::Key_PageDown);
      EXPECT_EQ(preview.ppViewer1()->AbsolutePageNo(), 3) << c.name;
      EXPECT_EQ(v->value(), 0) << c.name;
      key(preview, Qt::Key_Home, Qt::ControlModifier);
      EXPECT_EQ(preview.ppViewer1()->AbsolutePageNo(), 1) << c.name;
    }
  });
  EXPECT_EQ(fixture.generations, 1);
}

// The wheel scrolls within a page as the scroll box does, and on past the
// page's bottom (top) to the next page's top (the previous page's bottom):
// at the edge, not a notch before it. The first and the last page stop it
// quietly. Fine wheels turn the page once their steps make a whole notch.
TEST_F(Preview7Test, WheelTurnsThePageAtItsEdgesOnly) {
  enum At { Top, Bottom, Middle, AboveBottom, Moved };  // AboveBottom: one pixel short of the bottom
  struct Case {
    const char* name;
    int page;
    At at;
    int delta;  // per wheel event
    int times;  // wheel events sent
    int pageAfter;
    At atAfter;  // Moved: the scroll box's own steps from where it was
    bool overScrollBar = false;
  };
  const Case cases[] = {
      {"down within the page", 3, Middle, -120, 1, 3, Moved},
      {"up within the page", 3, Middle, 120, 1, 3, Moved},
      {"down at the top", 3, Top, -120, 1, 3, Moved},
      {"up at the bottom", 3, Bottom, 120, 1, 3, Moved},
      {"down to the bottom is not past it", 3, AboveBottom, -120, 1, 3, Bottom},
      {"down past the bottom", 3, Bottom, -120, 1, 4, Top},
      {"up past the top", 3, Top, 120, 1, 2, Bottom},
      {"up past the first page's top", 1, Top, 120, 2, 1, Top},
      {"down past the last page's bottom", 6, Bottom, -120, 2, 6, Bottom},
      {"seven eighths of a notch past the bottom", 3, Bottom, -15, 7, 3, Bottom},
      {"one eighth more (after the case before)", 3, Bottom, -15, 1, 4, Top},
      {"over the scroll bar, within the page", 3, Middle, -120, 1, 3, Moved, true},
      {"over the scroll bar, past the top", 3, Top, 120, 1, 2, Bottom, true},
  };
  TallPages tall;
  runPreview(preview, tall.report, [&] {
    ASSERT_EQ(preview.ppViewer1()->PageCount(), 6);
    QScrollBar* v = vertical(preview);
    ASSERT_GT(v->maximum(), 3 * QApplication::wheelScrollLines() * v->singleStep())
        << "the page must be taller than the view by more than a notch";
    auto position = [&](At at) {
      switch (at) {
        case Top: return 0;
        case Bottom: return v->maximum();
        case AboveBottom: return v->maximum() - 1;
        default: return v->maximum() / 2;
      }
    };
    for (const Case& c : cases) {
      preview.ppViewer1()->GotoPage(c.page);
      v->setValue(position(c.at));
      const int before = v->value();
      for (int i = 0; i < c.times; ++i) wheel(preview, c.delta, c.overScrollBar);
      EXPECT_EQ(preview.ppViewer1()->AbsolutePageNo(), c.pageAfter) << c.name;
      EXPECT_EQ(preview.NumEdit1()->text(), QString::number(c.pageAfter)) << c.name;
      const int expected = c.atAfter == Moved
                               ? before - c.delta * c.times / 120 * QApplication::wheelScrollLines() * v->singleStep()
                               : position(c.atAfter);
      EXPECT_EQ(v->value(), std::clamp(expected, 0, v->maximum())) << c.name;
    }
  });
  EXPECT_TRUE(errors.empty());
  EXPECT_EQ(beeps, 0);
}

// Notch by notch from the top of the first page to the bottom of the last:
// every page comes in order, each entered at its top and left at its
// bottom, and the page field and the status line follow as for Page Down;
// then back up to the top of the first page.
TEST_F(Preview7Test, WheelScrollsThroughTheWholeReport) {
  TallPages tall;
  runPreview(preview, tall.report, [&] {
    ASSERT_EQ(preview.ppViewer1()->PageCount(), 6);
    QScrollBar* v = vertical(preview);
    const QString status = preview.L_Status()->text();
    auto walk = [&](int delta, int from, int to) {
      std::vector<int> seen{from};
      int notches = 0;
      for (int guard = 0; guard < 1000; ++guard) {
        const int page = preview.ppViewer1()->AbsolutePageNo();
        const int position = v->value();
        wheel(preview, delta);
        if (preview.ppViewer1()->AbsolutePageNo() == page && v->value() == position) break;  // stopped
        ++notches;
        if (preview.ppViewer1()->AbsolutePageNo() != page) {
          EXPECT_EQ(position, delta < 0 ? v->maximum() : 0) << "left page " << page << " before its edge";
          EXPECT_EQ(v->value(), delta < 0 ? 0 : v->maximum()) << "entered page " << seen.size() + 1;
          seen.push_back(preview.ppViewer1()->AbsolutePageNo());
          EXPECT_EQ(preview.NumEdit1()->text(), QString::number(seen.back()));
          EXPECT_EQ(preview.L_Status()->text(), status);
        }
      }
      std::vector<int> expected;
      for (int p = from; p != to + (to > from ? 1 : -1); p += to > from ? 1 : -1) expected.push_back(p);
      EXPECT_EQ(seen, expected);
      const int step = QApplication::wheelScrollLines() * v->singleStep();
      EXPECT_EQ(notches, 6 * ((v->maximum() + step - 1) / step) + 5) << "notches within the pages and the turns";
    };
    ASSERT_EQ(v->value(), 0);
    walk(-120, 1, 6);
    EXPECT_EQ(v->value(), v->maximum());
    walk(120, 6, 1);
    EXPECT_EQ(v->value(), 0);
  });
  EXPECT_TRUE(errors.empty());
}

TEST(PrintForm7Preview, ShowsTheReportModallyAndReleasesThePreview) {
  SixPages fixture;
  TCF_Print_Form7 window;
  int pagesSeen = 0;
  QTimer::singleShot(0, [&] {
    ASSERT_TRUE(CF_Preview7);
    EXPECT_TRUE(QTest::qWaitFor([&] { return CF_Preview7->Executed(); }, 5000));
    pagesSeen = CF_Preview7->ppViewer1()->PageCount();
    CF_Preview7->Sair1()->Click();
  });
  window.Preview(&window, fixture.report);
  EXPECT_EQ(pagesSeen, 6);
  QTest::qWait(0);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_FALSE(CF_Preview7) << "the preview is released after it closes";
}

}  // namespace
