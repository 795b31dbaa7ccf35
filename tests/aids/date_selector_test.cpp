/*
 * Tests the date selector dialog, its month grid and the calendar steps they share. Plain tests
 * cover month stepping and leap years. The grid fixture shows a grid at the size the dialog gives
 * it and spies on its changed signal, while the dialog fixture finds the grid inside the dialog by
 * object name and spies on that. Each showDate sets a date and then clears the spy, so a case
 * counts only the changes its own action made. runWith drives the modal loop from a zero-delay
 * timer.
 */
#include "aids/CalendarSteps.h"
#include "aids/MonthGrid.h"
#include "aids/TDateSelector.h"
#include "support/WidgetParts.h"

#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

using namespace dayvell;
using dayvell::testing::part;

namespace {

// NeighbouringMonth gives the null date when a step would leave year 1 or year 9999. Printing that
// date as "invalid" lets such a case compare as text and keeps failure messages readable.
std::string text(const QDate& date)
{
    return date.isValid() ? date.toString(Qt::ISODate).toStdString() : "invalid";
}

// What the dialog is handed to write its date with.
QString LongDateText(const QDate& date)
{
    return QStringLiteral("long ") + date.toString(Qt::ISODate);
}

}  // namespace

TEST(DateSelectorCalendarStepsTest, AMonthStepKeepsTheDayOrEndsOnTheShorterMonthsLast)
{
    // A day past the end of the target month falls to that month's last day: 31 January 2000
    // becomes 29 February, and 31 January 2001 becomes the 28th. A step before January of year 1
    // or after December of 9999 gives no date.
    const struct {
        QDate from;
        int direction;
        QDate expected;
    } cases[] = {
        {{2000, 1, 31}, 1, {2000, 2, 29}},
        {{2001, 1, 31}, 1, {2001, 2, 28}},
        {{2001, 5, 31}, -1, {2001, 4, 30}},
        {{2001, 3, 31}, -1, {2001, 2, 28}},
        {{2004, 3, 31}, -1, {2004, 2, 29}},
        {{2001, 12, 31}, 1, {2002, 1, 31}},
        {{2001, 1, 15}, -1, {2000, 12, 15}},
        {{2001, 4, 30}, 1, {2001, 5, 30}},
        {{1, 1, 10}, -1, {}},
        {{9999, 12, 10}, 1, {}},
        {{1, 2, 10}, -1, {1, 1, 10}},
        {{9999, 11, 30}, 1, {9999, 12, 30}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(text(NeighbouringMonth(c.from, c.direction)), text(c.expected)) << text(c.from) << " " << c.direction;
}

TEST(DateSelectorCalendarStepsTest, LeapYearsAreThoseOfTheGregorianCalendar)
{
    // Years divisible by 4 are leap years, except century years, which are leap only when
    // divisible by 400. So 2000 and 400 are leap years, while 1900 and 2100 are not.
    for (int year : {2000, 2004, 1996, 400, 4})
        EXPECT_TRUE(IsLeapYear(year)) << year;
    for (int year : {1900, 2001, 2100, 1, 9999})
        EXPECT_FALSE(IsLeapYear(year)) << year;
}

namespace {

class DateSelectorMonthGridTest : public ::testing::Test {
protected:
    MonthGrid grid;
    // Members initialise in declaration order, so the grid exists before the spy that watches it.
    QSignalSpy changes{&grid, &MonthGrid::changed};

    void SetUp() override
    {
        // 253 by 111 is the size the dialog gives its grid, as the dialog layout test checks.
        grid.resize(253, 111);
        grid.show();
        // Waits until the window is on screen so that clicks and key presses reach it.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
    }

    void showDate(const QDate& date)
    {
        grid.setDate(date);
        // Clearing after the set keeps the set's own change out of the case's count.
        changes.clear();
    }

    void click(const QPoint& point) { QTest::mouseClick(&grid, Qt::LeftButton, {}, point); }
};

}  // namespace

// Row 0 holds the weekday titles, so the day rows start at height/7, and seven rows fill the grid.
TEST_F(DateSelectorMonthGridTest, DaysStandInTheirWeekdayColumnsSundayFirst)
{
    // November 2026 starts on a Sunday, December 2026 on a Tuesday, February 2015 fills four rows.
    const struct {
        QDate date;
        int firstColumn;
        int lastRow;
    } cases[] = {
        {{2026, 11, 1}, 0, 5}, {{2026, 12, 1}, 2, 5}, {{2015, 2, 1}, 0, 4}, {{2027, 1, 1}, 5, 6}, {{2026, 8, 1}, 6, 6}};
    for (const auto& c : cases) {
        grid.setDate(c.date);
        const QRect first = grid.dayRect(1);
        // Cell edges come from integer division of the grid's size, so the expectation repeats the
        // same rounding.
        EXPECT_EQ(first.left(), grid.width() * c.firstColumn / MonthGrid::kColumns) << text(c.date);
        EXPECT_EQ(first.top(), grid.height() * 1 / 7) << text(c.date);
        EXPECT_EQ(grid.dayRect(c.date.daysInMonth()).top(), grid.height() * c.lastRow / 7) << text(c.date);
        // Each day's cell centre must map back to that day.
        for (int day = 1; day <= c.date.daysInMonth(); ++day)
            EXPECT_EQ(grid.dayAt(grid.dayRect(day).center()), day) << text(c.date);
    }
}

TEST_F(DateSelectorMonthGridTest, AClickOnADayTakesItAndOnAnEmptyCellOrTheTitlesChangesNothing)
{
    showDate({2026, 12, 15});  // begins on a Tuesday and ends on a Thursday
    // width/14 is the middle of column 0 and height*3/14 the middle of row 1, which is empty
    // because the month begins on a Tuesday. 13/14 and 11/14 place the second point on the
    // Saturday of row 5, after Thursday the 31st.
    const QPoint sundayBeforeFirst(grid.width() / 14, grid.height() * 3 / 14);
    const QPoint saturdayAfterLast(grid.width() * 13 / 14, grid.height() * 11 / 14);
    const QPoint titleRow(grid.width() / 2, grid.height() / 14);
    for (const QPoint& point : {sundayBeforeFirst, saturdayAfterLast, titleRow}) {
        EXPECT_EQ(grid.dayAt(point), 0);
        click(point);
    }
    // Clicking the day already held emits nothing.
    click(grid.dayRect(15).center());
    EXPECT_EQ(changes.count(), 0) << "the day already held";
    EXPECT_EQ(grid.date(), QDate(2026, 12, 15));

    click(grid.dayRect(3).center());
    EXPECT_EQ(grid.date(), QDate(2026, 12, 3));
    EXPECT_EQ(changes.count(), 1);
}

TEST_F(DateSelectorMonthGridTest, KeysMoveWithinTheMonthAndPageKeysByMonths)
{
    // Arrow keys move by a day or a week but stop at the month's edges instead of crossing them.
    // Home and End go to the first and last day. The page keys step whole months with the
    // shorter-month rule, and PageUp in January of year 1 stays put.
    const struct {
        QDate from;
        Qt::Key key;
        QDate expected;
    } cases[] = {
        {{2001, 3, 10}, Qt::Key_Right, {2001, 3, 11}},    {{2001, 3, 10}, Qt::Key_Left, {2001, 3, 9}},
        {{2001, 3, 10}, Qt::Key_Down, {2001, 3, 17}},     {{2001, 3, 10}, Qt::Key_Up, {2001, 3, 3}},
        {{2001, 3, 1}, Qt::Key_Left, {2001, 3, 1}},       {{2001, 3, 31}, Qt::Key_Right, {2001, 3, 31}},
        {{2001, 3, 3}, Qt::Key_Up, {2001, 3, 3}},         {{2001, 3, 27}, Qt::Key_Down, {2001, 3, 27}},
        {{2001, 3, 10}, Qt::Key_Home, {2001, 3, 1}},      {{2001, 3, 10}, Qt::Key_End, {2001, 3, 31}},
        {{2001, 1, 31}, Qt::Key_PageDown, {2001, 2, 28}}, {{2001, 5, 31}, Qt::Key_PageUp, {2001, 4, 30}},
        {{1, 1, 5}, Qt::Key_PageUp, {1, 1, 5}},
    };
    grid.setFocus();
    for (const auto& c : cases) {
        showDate(c.from);
        QTest::keyClick(&grid, c.key);
        EXPECT_EQ(text(grid.date()), text(c.expected)) << text(c.from) << " key " << c.key;
        // A key that leaves the date where it was must not emit changed.
        EXPECT_EQ(changes.count(), c.expected == c.from ? 0 : 1) << text(c.from) << " key " << c.key;
    }
}

TEST_F(DateSelectorMonthGridTest, MarkedDaysAreAskedForOncePerShownMonth)
{
    QList<std::pair<int, int>> asked;
    showDate({2001, 3, 5});
    // March is asked for once, whether that happens on setting the callback or on the move to the
    // 6th. The move to April asks once more.
    grid.setMarkedDays([&](int year, int month) {
        asked << std::pair(year, month);
        return QList<QDate>{QDate(year, month, 2), QDate(year, month, 20), QDate(1999, 1, 3)};
    });
    grid.setDate({2001, 3, 6});
    grid.setDate({2001, 4, 6});
    EXPECT_EQ(asked, (QList<std::pair<int, int>>{{2001, 3}, {2001, 4}}));
    EXPECT_TRUE(grid.isMarked(2));
    EXPECT_TRUE(grid.isMarked(20));
    EXPECT_FALSE(grid.isMarked(3)) << "a date of another month is not this month's";
    EXPECT_FALSE(grid.isMarked(6));
}

TEST_F(DateSelectorMonthGridTest, InvalidAndOutOfRangeDatesAreIgnored)
{
    showDate({2001, 3, 5});
    // Neither the null date nor dates outside years 1 to 9999 touch the grid or its signal.
    for (const QDate& date : {QDate(), QDate(0, 1, 1), QDate(-5, 1, 1), QDate(10000, 1, 1)})
        grid.setDate(date);
    EXPECT_EQ(grid.date(), QDate(2001, 3, 5));
    EXPECT_EQ(changes.count(), 0);
}

namespace {

class DateSelectorTest : public ::testing::Test {
protected:
    TDateSelector dialog{&LongDateText};
    // The spy is built after the dialog and finds the grid by its object name, so it watches the
    // very grid the dialog uses.
    QSignalSpy changes{part<MonthGrid>(dialog, "Calendar"), &MonthGrid::changed};

    void showDate(const QDate& date)
    {
        part<MonthGrid>(dialog, "Calendar")->setDate(date);
        changes.clear();
    }

    // Runs the dialog modally while `act` works on it; returns the modal result.
    int runWith(const std::function<void()>& act)
    {
        // The timer fires once exec has started its loop. If act leaves the dialog open, reject
        // ends the loop so the test cannot hang, and the result then reads Rejected.
        QTimer::singleShot(0, &dialog, [&] {
            act();
            if (dialog.isVisible())
                dialog.reject();
        });
        return dialog.exec();
    }
};

}  // namespace

TEST_F(DateSelectorTest, HoldsItsComponentsInTheirPlaces)
{
    EXPECT_EQ(dialog.windowTitle(), "Select a Date");
    EXPECT_EQ(dialog.size(), QSize(308, 222));
    // Equal minimum and maximum sizes mean the dialog cannot be resized.
    EXPECT_EQ(dialog.minimumSize(), dialog.maximumSize());
    EXPECT_FALSE(dialog.windowFlags() & Qt::WindowCloseButtonHint);
    EXPECT_FALSE(dialog.windowFlags() & Qt::WindowSystemMenuHint);
    EXPECT_EQ(part<QLabel>(dialog, "DateLabel")->size(), QSize(266, 17));
    EXPECT_EQ(part<QLabel>(dialog, "DateLabel")->font().pixelSize(), 13);
    EXPECT_TRUE(part<QLabel>(dialog, "DateLabel")->font().bold());
    EXPECT_EQ(part<QLabel>(dialog, "DateLabel")->font().family(), "Arial");
    EXPECT_EQ(part<QLabel>(dialog, "DateLabel")->palette().color(QPalette::WindowText), QColor(Qt::black));
    EXPECT_EQ(part<MonthGrid>(dialog, "Calendar")->size(), QSize(253, 111));
    EXPECT_LT(part<QLabel>(dialog, "DateLabel")->geometry().bottom(),
              part<MonthGrid>(dialog, "Calendar")->geometry().top());

    const QList<QPushButton*> row{part<QPushButton>(dialog, "PrevYear"), part<QPushButton>(dialog, "PrevMonth"),
                                  part<QPushButton>(dialog, "CurrentDate"), part<QPushButton>(dialog, "NextMonth"),
                                  part<QPushButton>(dialog, "NextYear")};
    // The five step buttons must share one row below the grid, each button to the right of the one
    // before.
    for (int i = 0; i < row.size(); ++i) {
        EXPECT_GT(row[i]->y(), part<MonthGrid>(dialog, "Calendar")->geometry().bottom());
        EXPECT_EQ(row[i]->y(), row[0]->y());
        if (i > 0) {
            EXPECT_GT(row[i]->x(), row[i - 1]->geometry().right());
        }
    }
    EXPECT_EQ(part<QPushButton>(dialog, "CurrentDate")->text(), "Today");
    EXPECT_TRUE(part<QPushButton>(dialog, "OKButton")->isDefault());
    EXPECT_GT(part<QPushButton>(dialog, "OKButton")->y(), row[0]->geometry().bottom());
    EXPECT_EQ(part<QPushButton>(dialog, "OKButton")->y(), part<QPushButton>(dialog, "CancelButton")->y());
    EXPECT_LT(part<QPushButton>(dialog, "OKButton")->x(), part<QPushButton>(dialog, "CancelButton")->x());
}

TEST_F(DateSelectorTest, OpensShowingTheCallersDateInTheLongForm)
{
    // With no date set, the label shows today's date. Setting the grid's date rewrites the label
    // through the formatter.
    EXPECT_EQ(part<QLabel>(dialog, "DateLabel")->text(), LongDateText(QDate::currentDate()));
    part<MonthGrid>(dialog, "Calendar")->setDate({1900, 3, 15});
    EXPECT_EQ(part<QLabel>(dialog, "DateLabel")->text(), LongDateText({1900, 3, 15}));
}

TEST_F(DateSelectorTest, MonthAndYearStepsFollowTheCalendarRules)
{
    using Step = void (TDateSelector::*)();
    // A year step from 29 February goes first to the 28th and then to the next year, so the grid
    // emits twice. For example, 29 February 2000 becomes 28 February 2000 and then 28 February
    // 2001. Steps at year 1 or year 9999 change nothing.
    const struct {
        QDate from;
        Step step;
        QDate expected;
        int changes;
    } cases[] = {
        {{2000, 1, 31}, &TDateSelector::NextMonthClick, {2000, 2, 29}, 1},
        {{2001, 1, 31}, &TDateSelector::NextMonthClick, {2001, 2, 28}, 1},
        {{2001, 5, 31}, &TDateSelector::PrevMonthClick, {2001, 4, 30}, 1},
        {{2001, 12, 31}, &TDateSelector::NextMonthClick, {2002, 1, 31}, 1},
        {{2000, 2, 29}, &TDateSelector::NextYearClick, {2001, 2, 28}, 2},
        {{2000, 2, 29}, &TDateSelector::PrevYearClick, {1999, 2, 28}, 2},
        {{1900, 3, 15}, &TDateSelector::NextYearClick, {1901, 3, 15}, 1},
        {{1900, 2, 28}, &TDateSelector::PrevYearClick, {1899, 2, 28}, 1},
        {{1, 6, 1}, &TDateSelector::PrevYearClick, {1, 6, 1}, 0},
        {{9999, 6, 1}, &TDateSelector::NextYearClick, {9999, 6, 1}, 0},
        {{1, 1, 5}, &TDateSelector::PrevMonthClick, {1, 1, 5}, 0},
        {{9999, 12, 5}, &TDateSelector::NextMonthClick, {9999, 12, 5}, 0},
    };
    for (const auto& c : cases) {
        showDate(c.from);
        QStringList labels;
        const auto recorder = QObject::connect(part<MonthGrid>(dialog, "Calendar"), &MonthGrid::changed,
                                               [&] { labels << part<QLabel>(dialog, "DateLabel")->text(); });
        (dialog.*c.step)();
        // The lambda refers to this case's labels, so it is disconnected before that list goes out
        // of scope.
        QObject::disconnect(recorder);
        EXPECT_EQ(text(part<MonthGrid>(dialog, "Calendar")->date()), text(c.expected)) << text(c.from);
        EXPECT_EQ(changes.count(), c.changes) << text(c.from);
        EXPECT_EQ(part<QLabel>(dialog, "DateLabel")->text(), LongDateText(c.expected)) << text(c.from);
        if (c.changes == 2) {
            EXPECT_EQ(labels.first(), LongDateText(QDate(c.from.year(), 2, 28))) << "the label changes twice";
        }
    }
}

TEST_F(DateSelectorTest, TheStepButtonsAndTodayAreWired)
{
    showDate({2001, 3, 15});
    part<QPushButton>(dialog, "NextMonth")->click();
    EXPECT_EQ(part<MonthGrid>(dialog, "Calendar")->date(), QDate(2001, 4, 15));
    part<QPushButton>(dialog, "NextYear")->click();
    EXPECT_EQ(part<MonthGrid>(dialog, "Calendar")->date(), QDate(2002, 4, 15));
    part<QPushButton>(dialog, "PrevMonth")->click();
    EXPECT_EQ(part<MonthGrid>(dialog, "Calendar")->date(), QDate(2002, 3, 15));
    part<QPushButton>(dialog, "PrevYear")->click();
    EXPECT_EQ(part<MonthGrid>(dialog, "Calendar")->date(), QDate(2001, 3, 15));
    // Cleared so the count holds only Today's change. If today were 15 March 2001, the count would
    // be 0.
    changes.clear();
    part<QPushButton>(dialog, "CurrentDate")->click();
    EXPECT_EQ(part<MonthGrid>(dialog, "Calendar")->date(), QDate::currentDate());
    EXPECT_EQ(changes.count(), 1);
    EXPECT_EQ(part<QLabel>(dialog, "DateLabel")->text(), LongDateText(QDate::currentDate()));
}

TEST_F(DateSelectorTest, EnterAndOkAcceptEscapeAndCancelReject)
{
    const struct {
        const char* name;
        std::function<void(TDateSelector&)> act;
        int result;
    } cases[] = {
        {"Enter", [](TDateSelector& d) { QTest::keyClick(part<MonthGrid>(d, "Calendar"), Qt::Key_Return); },
         QDialog::Accepted},
        {"OK", [](TDateSelector& d) { part<QPushButton>(d, "OKButton")->click(); }, QDialog::Accepted},
        {"Escape", [](TDateSelector& d) { QTest::keyClick(part<MonthGrid>(d, "Calendar"), Qt::Key_Escape); },
         QDialog::Rejected},
        {"Cancel", [](TDateSelector& d) { part<QPushButton>(d, "CancelButton")->click(); }, QDialog::Rejected},
    };
    for (const auto& c : cases)
        EXPECT_EQ(runWith([&] { c.act(dialog); }), c.result) << c.name;
}
