/*
 * Checks that waitUntilElapsed keeps pausing until enough time has passed, using a fake clock that
 * moves only when paused.
 */
#include "platform/Clock.h"

#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {

// Ticks move only by pausing, and every pause ends early, after 300 ms.
class ShortPauses : public dayvell::platform::Clock {
public:
    mutable std::chrono::steady_clock::time_point now{};
    mutable int pauses = 0;
    std::chrono::steady_clock::time_point ticks() const override { return now; }
    void pause(std::chrono::milliseconds) const override
    {
        ++pauses;
        now += 300ms;
    }
};

}  // namespace

TEST(ClockTest, WaitUntilElapsedPausesAgainWhenAPauseEndsEarly)
{
    const ShortPauses clock;
    // Starting from 0, the pauses end at 300, 600, 900 and 1200 ms, and only the fourth reaches
    // 1000 ms.
    dayvell::platform::waitUntilElapsed(clock, {}, 1000ms);
    EXPECT_EQ(clock.now.time_since_epoch(), 1200ms);
    EXPECT_EQ(clock.pauses, 4);
}

TEST(ClockTest, WaitUntilElapsedReturnsAtOnceWhenTheTimeHasPassed)
{
    ShortPauses clock;
    clock.now += 2s;
    dayvell::platform::waitUntilElapsed(clock, {}, 1000ms);
    EXPECT_EQ(clock.pauses, 0);
}
