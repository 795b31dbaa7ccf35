/*
 * Issues versions whose clock is the wall time in milliseconds shifted up 16 bits, raised past
 * every clock issued or observed before.
 */
#include "store/sync/HybridClock.h"

#include <algorithm>
#include <chrono>

namespace dayvell::sync {

HybridClock::HybridClock(ComputerId computer, const platform::Clock& wall) : computer_(computer), wall_(wall) {}

Version HybridClock::next()
{
    using namespace std::chrono;
    const std::int64_t now =
        std::max<std::int64_t>(duration_cast<milliseconds>(wall_.now().time_since_epoch()).count(), 0);
    // If the wall clock goes back, now << 16 falls below last_ and last_ + 1 is used. The low 16
    // bits leave room for 65536 versions per millisecond.
    last_ = std::max(static_cast<std::uint64_t>(now) << 16, last_ + 1);
    return {last_, computer_};
}

void HybridClock::observe(const Version& version)
{
    last_ = std::max(last_, version.clock);
}

}  // namespace dayvell::sync
