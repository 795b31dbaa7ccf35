#pragma once

#include "platform/Clock.h"
#include "store/sync/SyncVersion.h"

#include <cstdint>

namespace dayvell::sync {

// Hands out versions that grow on this computer even when its wall clock
// goes back, and that come after every version seen from other computers, so
// that a change made after seeing another always orders after it.
class HybridClock {
public:
    HybridClock(ComputerId computer, const platform::Clock& wall);

    Version next();
    // Takes note of a version made elsewhere (or earlier here).
    void observe(const Version& version);

private:
    ComputerId computer_;
    const platform::Clock& wall_;
    std::uint64_t last_ = 0;
};

}  // namespace dayvell::sync
