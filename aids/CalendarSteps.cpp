/*
 * Steps a date by a month or a year for the date selector. A step that leaves the years 1 to 9999
 * gives an invalid QDate, and the calendar's setDate refuses it.
 */
#include "aids/CalendarSteps.h"

#include <algorithm>

namespace dayvell {
namespace {

bool inCalendarRange(int year)
{
    return year >= kFirstCalendarYear && year <= kLastCalendarYear;
}

}  // namespace

bool IsLeapYear(int year)
{
    // The Gregorian rule: 1900 is not a leap year, being divisible by 100, but 2000 is, being
    // divisible by 400.
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

QDate NeighbouringMonth(const QDate& date, int direction)
{
    int year = date.year();
    int month = date.month() + direction;
    if (month < 1) {
        month = 12;
        --year;
    } else if (month > 12) {
        month = 1;
        ++year;
    }
    if (!inCalendarRange(year))
        return {};
    const int length = QDate(year, month, 1).daysInMonth();
    return QDate(year, month, std::min(date.day(), length));
}

QDate NeighbouringYear(const QDate& date, int direction)
{
    const int year = date.year() + direction;
    if (!inCalendarRange(year))
        return {};
    return QDate(year, date.month(), date.day());
}

}  // namespace dayvell
