#pragma once

#include <chrono>
#include <ctime>

namespace dayvell::platform {

// The one clock the program reads the time from: the wall-clock time, the
// local date and time of day it gives ("today"), and a steady tick for
// waiting. As it stands it is the system's clock; a test derives a clock of
// its own and overrides what it wants to set.
class Clock {
public:
    virtual ~Clock() = default;

    // The wall-clock time now.
    virtual std::chrono::system_clock::time_point now() const;
    // A time that never goes back, for measuring waits.
    virtual std::chrono::steady_clock::time_point ticks() const;
    // Waits for `duration` without running anything else.
    virtual void pause(std::chrono::milliseconds duration) const;

    // now() in the local time zone, broken down.
    std::tm localTime() const;
    // The local calendar date of now().
    std::chrono::year_month_day today() const;
};

// The system's clock, shared by the whole program.
const Clock& systemClock();

// Returns once `clock` has ticked at least `minimum` past `start`; at once when
// that time has already passed.
void waitUntilElapsed(const Clock& clock, std::chrono::steady_clock::time_point start,
                      std::chrono::milliseconds minimum);

}  // namespace dayvell::platform
