#include "store/sync/HybridClock.h"

#include <algorithm>
#include <chrono>

namespace dayvell::sync {

HybridClock::HybridClock(ComputerId computer, WallClock wall) : computer_(computer), wall_(std::move(wall)) {}

Version HybridClock::next()
{
    const std::int64_t now = std::max<std::int64_t>(wall_(), 0);
    last_ = std::max(static_cast<std::uint64_t>(now) << 16, last_ + 1);
    return {last_, computer_};
}

void HybridClock::observe(const Version& version)
{
    last_ = std::max(last_, version.clock);
}

std::int64_t HybridClock::systemMilliseconds()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

}  // namespace dayvell::sync
