#pragma once

#include "store/sync/SyncVersion.h"

#include <cstdint>
#include <functional>

namespace dayvell::sync {

// Hands out versions that grow on this computer even when its wall clock
// goes back, and that come after every version seen from other computers, so
// that a change made after seeing another always orders after it.
class HybridClock {
public:
    using WallClock = std::function<std::int64_t()>;  // milliseconds since 1970

    HybridClock(ComputerId computer, WallClock wall);

    Version next();
    // Takes note of a version made elsewhere (or earlier here).
    void observe(const Version& version);

    static std::int64_t systemMilliseconds();

private:
    ComputerId computer_;
    WallClock wall_;
    std::uint64_t last_ = 0;
};

}  // namespace dayvell::sync
