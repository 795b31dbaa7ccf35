/*
 * Implements the clock on the standard library. localTime and today are built on now(), so a test
 * clock that overrides now() moves the date as well.
 */
#include "platform/Clock.h"

#include <thread>

namespace dayvell::platform {

std::chrono::system_clock::time_point Clock::now() const
{
    return std::chrono::system_clock::now();
}

std::chrono::steady_clock::time_point Clock::ticks() const
{
    return std::chrono::steady_clock::now();
}

void Clock::pause(std::chrono::milliseconds duration) const
{
    std::this_thread::sleep_for(duration);
}

std::tm Clock::localTime() const
{
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now());
    std::tm local{};
    localtime_r(&seconds, &local);
    return local;
}

std::chrono::year_month_day Clock::today() const
{
    const std::tm local = localTime();
    // tm counts years from 1900 and months from 0, hence the +1900 and +1.
    return std::chrono::year_month_day{std::chrono::year(local.tm_year + 1900),
                                       std::chrono::month(unsigned(local.tm_mon + 1)),
                                       std::chrono::day(unsigned(local.tm_mday))};
}

const Clock& systemClock()
{
    static const Clock clock;
    return clock;
}

void waitUntilElapsed(const Clock& clock, std::chrono::steady_clock::time_point start,
                      std::chrono::milliseconds minimum)
{
    // The loop pauses again when a pause returns early. The rest is rounded up to whole
    // milliseconds, so 2.3 ms left sleeps 3 ms, not 2.
    for (auto elapsed = clock.ticks() - start; elapsed < minimum; elapsed = clock.ticks() - start)
        clock.pause(std::chrono::ceil<std::chrono::milliseconds>(minimum - elapsed));
}

}  // namespace dayvell::platform
