/*
 * Implements the month calendar widget. The held date drives everything drawn, and a bitset of
 * marked days is refilled from the caller's source only when the shown year or month changes.
 * Every date change, by click, key or caller, goes through setDate, which refuses out-of-range or
 * unchanged dates, reloads the marks when needed, renews the screen-reader name and repaints. Cell
 * positions are computed on demand from the current widget size; dayAt maps a point back through
 * the inverse of that split.
 */
#include "aids/MonthGrid.h"

#include "aids/CalendarSteps.h"
#include "platform/ClockDates.h"

#include <QKeyEvent>
#include <QLocale>
#include <QMouseEvent>
#include <QPainter>

namespace dayvell {
namespace {

// Seven rows in all, so each row takes a seventh of the height.
constexpr int kRows = MonthGrid::kWeekRows + 1;  // the day names, then the weeks

// Qt numbers the weekdays from Monday = 1 to Sunday = 7; the grid starts on Sunday.
int columnOfWeekday(int dayOfWeek)
{
    // Sunday, 7 % 7, gives column 0; Monday, 1, gives column 1; Saturday, 6, gives column 6.
    return dayOfWeek % MonthGrid::kColumns;
}

}  // namespace

MonthGrid::MonthGrid(QWidget* parent) : QWidget(parent), date_(platform::today())
{
    setFocusPolicy(Qt::StrongFocus);
    setAutoFillBackground(true);
    QPalette colours = palette();
    colours.setColor(QPalette::Window, Qt::white);
    colours.setColor(QPalette::WindowText, Qt::black);
    setPalette(colours);
    setAccessibleDescription(QStringLiteral("Arrows move by day and week, Page Up and Page Down by month"));
    sayDate();
}

// What a screen reader says of the grid: the day it holds, with its weekday, and whether the
// diary has an entry that day.
void MonthGrid::sayDate()
{
    setAccessibleName(QStringLiteral("Calendar, %1, %2")
                          .arg(QLocale().toString(date_, QLocale::LongFormat),
                               isMarked(date_.day()) ? QStringLiteral("has an entry") : QStringLiteral("no entry")));
}

void MonthGrid::setDate(const QDate& date)
{
    // Refusing invalid dates lets the month and year steps, which return invalid dates at the year
    // edges, leave the date unchanged. An equal date returns early, so `changed` is never emitted
    // without a change.
    if (!date.isValid() || date.year() < kFirstCalendarYear || date.year() > kLastCalendarYear || date == date_)
        return;
    date_ = date;
    // Moving within a month does not ask the source again. markedYear_ starts at 0, below any
    // accepted year, so the first accepted date always loads the marks.
    if (date.year() != markedYear_ || date.month() != markedMonth_)
        loadMarkedDays();
    // sayDate runs after the reload because it reads the marks for the new day.
    sayDate();
    update();
    emit changed();
}

void MonthGrid::setMarkedDays(MarkedDays source)
{
    markedSource_ = std::move(source);
    // Reloads unconditionally, since a new source may mark other days in the same month.
    loadMarkedDays();
    sayDate();
    update();
}

void MonthGrid::loadMarkedDays()
{
    // Cleared first, so without a source no day is marked, and the recorded month still matches
    // date_ for setDate's comparison.
    marked_.reset();
    markedYear_ = date_.year();
    markedMonth_ = date_.month();
    if (!markedSource_)
        return;
    for (const QDate& day : markedSource_(markedYear_, markedMonth_)) {
        // Dates the source gives for other months are skipped, so bit n only ever means day n of
        // the held month; bit 0 stays clear.
        if (day.year() == markedYear_ && day.month() == markedMonth_)
            marked_.set(std::size_t(day.day()));
    }
}

bool MonthGrid::isMarked(int day) const
{
    // The range check keeps bitset::test from throwing std::out_of_range for days above 31 or
    // below 0.
    return day >= 1 && day <= 31 && marked_.test(std::size_t(day));
}

int MonthGrid::columnOfFirstDay() const
{
    return columnOfWeekday(QDate(date_.year(), date_.month(), 1).dayOfWeek());
}

QRect MonthGrid::cellRect(int row, int column) const
{
    // Integer shares of the whole size, so that the cells fill it without a gap.
    const int left = width() * column / kColumns;
    // With a width of 253, column 1 spans 36 to 72 and column 6 spans 216 to 253. The last edge is
    // always exactly the width.
    const int right = width() * (column + 1) / kColumns;
    const int top = height() * row / kRows;
    const int bottom = height() * (row + 1) / kRows;
    return QRect(left, top, right - left, bottom - top);
}

QRect MonthGrid::dayRect(int day) const
{
    if (day < 1 || day > date_.daysInMonth())
        return {};
    // cell counts from the first week row's first column. With the 1st in column 3 (a Wednesday),
    // day 10 is cell 12: row 1 + 12 / 7 = 2, column 12 % 7 = 5.
    const int cell = columnOfFirstDay() + day - 1;
    return cellRect(1 + cell / kColumns, cell % kColumns);
}

int MonthGrid::dayAt(const QPoint& point) const
{
    // An empty widget contains no point, so this also prevents division by a zero width or height
    // below.
    if (!rect().contains(point))
        return 0;
    const int column = point.x() * kColumns / width();
    const int row = point.y() * kRows / height();
    if (row < 1)
        return 0;
    // Reverses dayRect's numbering. With the 1st in column 3, row 2 and column 5 give 7 + 5 - 3 +
    // 1 = 10.
    const int day = (row - 1) * kColumns + column - columnOfFirstDay() + 1;
    return day >= 1 && day <= date_.daysInMonth() ? day : 0;
}

void MonthGrid::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QPalette colours = palette();
    const QColor lines(192, 192, 192);
    const QLocale locale;

    painter.setPen(colours.color(QPalette::WindowText));
    for (int column = 0; column < kColumns; ++column) {
        const QRect cell = cellRect(0, column);
        painter.fillRect(cell, colours.color(QPalette::Button));
        // Column 0 is Sunday, which Qt numbers 7.
        const int weekday = column == 0 ? 7 : column;
        painter.drawText(cell, Qt::AlignCenter, locale.dayName(weekday, QLocale::ShortFormat));
    }

    painter.setPen(lines);
    for (int column = 1; column < kColumns; ++column) {
        const int x = cellRect(0, column).left();
        painter.drawLine(x, 0, x, height());
    }
    for (int row = 1; row < kRows; ++row) {
        const int y = cellRect(row, 0).top();
        painter.drawLine(0, y, width(), y);
    }

    // Today is read on each paint, so a grid left open past midnight frames the new day at its
    // next repaint.
    const QDate today = platform::today();
    QFont plain = font();
    QFont bold = font();
    bold.setBold(true);
    for (int day = 1; day <= date_.daysInMonth(); ++day) {
        const QRect cell = dayRect(day);
        const bool selected = day == date_.day();
        if (selected)
            painter.fillRect(cell.adjusted(1, 1, 0, 0), colours.color(QPalette::Highlight));
        if (today == QDate(date_.year(), date_.month(), day)) {
            painter.setPen(QPen(Qt::red, 1));
            painter.drawRect(cell.adjusted(1, 1, -1, -1));
        }
        // The pen is set again for each day because today's red frame replaced it.
        painter.setFont(isMarked(day) ? bold : plain);
        painter.setPen(colours.color(selected ? QPalette::HighlightedText : QPalette::WindowText));
        painter.drawText(cell, Qt::AlignCenter, QString::number(day));
    }
    if (hasFocus()) {
        painter.setPen(QPen(colours.color(QPalette::WindowText), 1, Qt::DotLine));
        // The dotted focus frame is inset by 2 against the red frame's 1, so both can show on the
        // same cell.
        painter.drawRect(dayRect(date_.day()).adjusted(2, 2, -2, -2));
    }
}

void MonthGrid::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    // Focus is taken even for a click on the day-name row or an empty cell; there dayAt returns 0
    // and the date stays.
    setFocus(Qt::MouseFocusReason);
    if (const int day = dayAt(event->position().toPoint()))
        setDate(QDate(date_.year(), date_.month(), day));
}

void MonthGrid::moveWithinMonth(int days)
{
    // A move that would leave the month is dropped, not wrapped: Up on day 3 (3 - 7 = -4) does
    // nothing. Only Page Up and Page Down change the month.
    const int day = date_.day() + days;
    if (day >= 1 && day <= date_.daysInMonth())
        setDate(QDate(date_.year(), date_.month(), day));
}

void MonthGrid::keyPressEvent(QKeyEvent* event)
{
    // Combinations with Control, Alt or Meta go to the base handler, which leaves them to the
    // parent widgets.
    if (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) {
        QWidget::keyPressEvent(event);
        return;
    }
    switch (event->key()) {
    case Qt::Key_Left:
        moveWithinMonth(-1);
        break;
    case Qt::Key_Right:
        moveWithinMonth(1);
        break;
    case Qt::Key_Up:
        moveWithinMonth(-kColumns);
        break;
    case Qt::Key_Down:
        moveWithinMonth(kColumns);
        break;
    case Qt::Key_Home:
        // Home steps by 1 - day to reach day 1; End steps by the days left to reach the month's
        // last day.
        moveWithinMonth(1 - date_.day());
        break;
    case Qt::Key_End:
        moveWithinMonth(date_.daysInMonth() - date_.day());
        break;
    case Qt::Key_PageUp:
        // Past year 1 or 9999 the step gives an invalid date, which setDate refuses, so the grid
        // stays put.
        setDate(NeighbouringMonth(date_, -1));
        break;
    case Qt::Key_PageDown:
        setDate(NeighbouringMonth(date_, 1));
        break;
    default:
        QWidget::keyPressEvent(event);
    }
}

// The focus frame comes and goes with the focus.
void MonthGrid::focusInEvent(QFocusEvent* event)
{
    QWidget::focusInEvent(event);
    update();
}

void MonthGrid::focusOutEvent(QFocusEvent* event)
{
    QWidget::focusOutEvent(event);
    update();
}

}  // namespace dayvell
