#pragma once

#include "platform/Clock.h"

#include <QDate>
#include <QDateTime>
#include <QTime>

#include <chrono>

namespace dayvell::testing {

// A clock that stands still at the moment a test sets, and moves only when
// the test moves it: a whole local date (its noon), a local date and time, or
// a time since 1970.
class FixedClock : public platform::Clock {
public:
    explicit FixedClock(const QDate& date) { set(date); }
    explicit FixedClock(const QDateTime& moment) { set(moment); }
    explicit FixedClock(std::chrono::milliseconds sinceEpoch) : now_(sinceEpoch) {}

    void set(const QDate& date) { set(QDateTime(date, QTime(12, 0))); }
    void set(const QDateTime& moment)
    {
        now_ = std::chrono::system_clock::time_point(std::chrono::milliseconds(moment.toMSecsSinceEpoch()));
    }
    void advance(std::chrono::milliseconds by) { now_ += by; }

    std::chrono::system_clock::time_point now() const override { return now_; }

private:
    std::chrono::system_clock::time_point now_;
};

}  // namespace dayvell::testing
