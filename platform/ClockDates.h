#pragma once

// The clock's readings as Qt's dates, for the folders that work in Qt.

#include "platform/Clock.h"

#include <QDate>
#include <QDateTime>

namespace dayvell::platform {

// The clock's local date: "today".
inline QDate today(const Clock& clock = systemClock())
{
    const std::chrono::year_month_day date = clock.today();
    return QDate(int(date.year()), int(unsigned(date.month())), int(unsigned(date.day())));
}

// The clock's time, in local time.
inline QDateTime dateTimeNow(const Clock& clock = systemClock())
{
    using namespace std::chrono;
    return QDateTime::fromMSecsSinceEpoch(duration_cast<milliseconds>(clock.now().time_since_epoch()).count());
}

}  // namespace dayvell::platform
