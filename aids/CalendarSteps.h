#pragma once

#include <QDate>

namespace dayvell {

// The first and last year the date selector reaches.
inline constexpr int kFirstCalendarYear = 1;
inline constexpr int kLastCalendarYear = 9999;

// The same day in the neighbouring month (`direction` -1 back, +1 forward),
// or that month's last day when it is shorter: 31 January forward gives the
// end of February, 31 May back gives 30 April. Invalid when the month reached
// lies outside the years 1 to 9999.
QDate NeighbouringMonth(const QDate& date, int direction);

// The same month and day one year back or forward (`direction` -1 or +1).
// Invalid when the year reached lies outside 1 to 9999, or the day does not
// exist in it (29 February: the caller steps to the 28th first).
QDate NeighbouringYear(const QDate& date, int direction);

bool IsLeapYear(int year);

}  // namespace dayvell
