/*
 * Implements the system tick clock on std::chrono's steady clock, which never jumps with changes
 * to the wall clock, and a wait that sleeps until enough time has passed.
 */
#include "app/TickClock.h"

#include <QThread>

#include <chrono>

namespace dayvell {

qint64 SystemTickClock::milliseconds()
{
    using namespace std::chrono;
    return duration_cast<std::chrono::milliseconds>(steady_clock::now().time_since_epoch()).count();
}

void SystemTickClock::pause(qint64 milliseconds)
{
    QThread::msleep(static_cast<unsigned long>(milliseconds));
}

void WaitUntilElapsed(TickClock& clock, qint64 startTick, qint64 minimum)
{
    // The clock is read again after each pause, since a sleep may end early. With start 0 and
    // minimum 500, a wake at 480 pauses for 20 more.
    for (qint64 elapsed = clock.milliseconds() - startTick; elapsed < minimum;
         elapsed = clock.milliseconds() - startTick)
        clock.pause(minimum - elapsed);
}

}  // namespace dayvell
